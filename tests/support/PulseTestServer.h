#pragma once

#include "ChildProcess.h"
#include "EnvironmentOverride.h"

#include <string>

namespace tvtest {

// A private PulseAudio server with one null sink, and ALSA's "default" device
// pointed at it through the pulse plugin (libasound2-plugins): the road a
// desktop user's ALSA row takes through PulseAudio or PipeWire's pulse
// service, with no sound card. The null sink's monitor is the default source.
//
// start() points this process at it: PULSE_SERVER names the private socket
// and ALSA_CONFIG_PATH adds a configuration making "default" a pulse device.
// ALSA reads its configuration once per process, so start the server before
// anything in the process touches ALSA; stop() restores the environment.
//
// Owned by one thread (the test's).
class PulseTestServer {
public:
    explicit PulseTestServer(int rate = 48000);
    ~PulseTestServer();
    PulseTestServer(const PulseTestServer&) = delete;
    PulseTestServer& operator=(const PulseTestServer&) = delete;

    // Launches pulseaudio and waits until pactl gets an answer from it.
    bool start(std::string* error = nullptr);
    void stop();

    int rate() const { return rate_; }

    // Whether the machine has what the server needs (pulseaudio, pactl, the
    // ALSA pulse plugin); a test without it reports the missing piece.
    static bool available(std::string* missing);

private:
    bool answers();
    void setEnvironment();
    void restoreEnvironment();

    int rate_;
    std::string folder_;
    std::string socket_;
    ChildProcess daemon_;
    EnvironmentOverride environment_;
};

} // namespace tvtest
