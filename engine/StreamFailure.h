#pragma once

#include <string>

// Why the last stream could not be opened or started, or why a run stopped:
// the detail the window needs to name the cause in the user's words, beside
// the engine's error code (which stays the code the window has always had).
//
// Filled in on the GUI thread by the engine when it raises error 4 or 5 or
// when a device test fails; read on the GUI thread.
struct StreamFailure {
    enum class Cause {
        None,
        ServerNotRunning, // a JACK stream, and no JACK server could be reached
        RateRefused,      // the device or server does not run at the requested rate
        StreamLost,       // the stream died or stalled during the run, for another reason
        Other             // anything else; libraryText may say more
    };

    Cause cause = Cause::None;
    bool jack = false;      // the interface was JACK
    bool playback = false;  // the stream was to play a file (else live feedback)
    bool duringRun = false; // the run had started and then stopped (else it never started)
    int requestedRate = 0;  // the rate asked for (the file's, for a playback)
    int deviceRate = 0;     // the rate the server or device runs at; 0 unknown
    std::string libraryText; // the audio library's own error text, when it gave one
};
