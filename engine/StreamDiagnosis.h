#pragma once

#include "StreamFailure.h"

#include <string>

// Finds out why a stream did not open or stopped, by asking the audio
// interface afresh: whether a JACK server can be reached at all, and at which
// rates the devices run. Only the audio library is asked; nothing is opened
// for playing.
//
// GUI thread (it creates a short-lived RtAudio object, and for JACK a client
// of the server). Call it only while no stream of ours is open.
namespace StreamDiagnosis {

struct Attempt {
    int apiNumber;        // the INI file's numbering (AudioApi)
    int outputDeviceId;
    int inputDeviceId;    // -1: no input (playback)
    int sampleRate;
    bool playback;
    std::string libraryText;
};

// Why opening or starting this stream failed.
StreamFailure explainOpenFailure(const Attempt& attempt);

// Why a run of this stream that had been running stopped.
StreamFailure explainLostStream(const Attempt& attempt);

} // namespace StreamDiagnosis
