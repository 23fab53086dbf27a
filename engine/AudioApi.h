#pragma once

#include <RtAudio.h>

#include <vector>

// The audio interfaces as the INI file numbers them, and their link to
// RtAudio. The file keeps the numbers of its own table whatever RtAudio
// numbers its enum; this is the one place that translates between the two.
//
//   file  name            RtAudio 5 interface
//   0     UNSPECIFIED     RtAudio's own choice
//   1     LINUX_ALSA      ALSA (on Linux the general interface: it reaches
//                         PipeWire/PulseAudio through the "default" device)
//   2     LINUX_OSS       OSS
//   3     UNIX_JACK       JACK (on Linux the low-latency interface)
//   4     MACOSX_CORE     CoreAudio
//   5     WINDOWS_ASIO    ASIO
//   6     WINDOWS_DS      DirectSound
//   7     RTAUDIO_DUMMY   RtAudio's dummy interface
//
// RtAudio's PulseAudio and WASAPI interfaces have no file number.
//
// Stateless; any thread.
namespace AudioApi {

constexpr int kUnspecified = 0;
constexpr int kAlsa = 1;
constexpr int kOss = 2;
constexpr int kJack = 3;
constexpr int kCoreAudio = 4;
constexpr int kAsio = 5;
constexpr int kDirectSound = 6;
constexpr int kDummy = 7;

// The RtAudio interface of a file number; false for numbers outside the table.
bool toRtAudio(int fileNumber, RtAudio::Api* api);

// The file number of an RtAudio interface; -1 when the file has none for it.
int fromRtAudio(RtAudio::Api api);

// True when this build of RtAudio can open the interface of a file number
// (0 always can: RtAudio picks one itself).
bool isCompiled(int fileNumber);

// The interface a fresh installation uses: DirectSound (6) on Windows,
// ALSA (1) elsewhere.
int platformDefault();

// The rates the application runs at, lowest first: 11025, 22050, 32000,
// 44100 and 48000 Hz (the rate of most USB headsets and sound servers).
const std::vector<unsigned int>& supportedRates();

// Whether a WAV file of this rate may be played through the interface: ASIO
// runs only 44100 and 48000 Hz; the general interfaces (DirectSound, ALSA,
// CoreAudio) and JACK get every supported rate. Other interfaces accept none.
// A rate the device or server cannot run still fails when the stream opens.
bool acceptsPlaybackRate(int fileNumber, int rate);

} // namespace AudioApi
