#pragma once

#include "AudioApi.h"

#include <RtAudio.h>

#include <QString>

#include <array>
#include <functional>
#include <memory>

// One audio interface (an RtAudio API) as the options dialog browses it.
// The dialog only counts devices and asks about them; this seam lets a test
// feed RtAudio::DeviceInfo values of devices this machine does not have.
//
// GUI thread only. Errors arrive as RtAudioError, as from RtAudio itself.
class AudioInterface {
public:
    virtual ~AudioInterface() = default;
    virtual unsigned int deviceCount() = 0;
    virtual RtAudio::DeviceInfo deviceInfo(unsigned int device) = 0;
};

// Makes the interface for an API number of the INI table; throws RtAudioError
// when that API cannot be opened on this machine.
using AudioInterfaceFactory = std::function<std::unique_ptr<AudioInterface>(int apiNumber)>;

// The real thing: RtAudio for the given API. RtAudio quietly falls back to
// another API when the one asked for is not compiled in; that is refused here,
// so a device listed under "ASIO" can never be an ALSA device.
std::unique_ptr<AudioInterface> openRtAudioInterface(int apiNumber);

// The two interfaces the options dialog offers: the general one and the
// low-latency one. On Windows DirectSound and ASIO; elsewhere ALSA, in
// DirectSound's role, and JACK, in ASIO's. JACK runs at its server's rate
// alone, so it needs no rate rule of its own.
struct InterfaceSlot {
    int apiNumber;       // INI table number
    const char* label;   // the interface row's text (not translated)
    bool only44100;      // ASIO's rule: offers 44100 Hz alone
};

const std::array<InterfaceSlot, 2>& platformInterfaces();
// The slot whose label is the given text, or nullptr.
const InterfaceSlot* interfaceByLabel(const QString& label);
const InterfaceSlot* interfaceByApi(int apiNumber);
