#pragma once

#include "ChildProcess.h"
#include "EnvironmentOverride.h"

#include <string>

namespace tvtest {

// A private JACK server on the dummy backend (no sound card needed). The
// dummy backend runs its cycles on a timer, so the graph behaves like a real
// device and a round trip through it is exact to the sample.
//
// start() points this process at the server (JACK_DEFAULT_SERVER, and
// JACK_NO_START_SERVER so nothing else gets started by accident): RtAudio and
// the test clients created afterwards connect to it. stop() restores the
// previous environment.
//
// Owned by one thread (the test's).
class JackTestServer {
public:
    struct Options {
        int rate = 22050;
        int period = 512;
        int captureChannels = 2;
        int playbackChannels = 2;
        int startTimeoutMs = 10000;
    };

    JackTestServer();
    explicit JackTestServer(Options options);
    ~JackTestServer();
    JackTestServer(const JackTestServer&) = delete;
    JackTestServer& operator=(const JackTestServer&) = delete;

    // Launches jackd in realtime mode and waits until it answers.
    bool start(std::string* error = nullptr);
    // SIGTERM, a bounded wait, SIGKILL if it does not go.
    void stop();
    bool running();

    // Kills the server without a clean shutdown, as a crash would.
    void kill();

    const std::string& name() const { return name_; }
    int rate() const { return options_.rate; }
    int period() const { return options_.period; }
    int captureChannels() const { return options_.captureChannels; }
    int playbackChannels() const { return options_.playbackChannels; }

private:
    bool answers();
    void setEnvironment();
    void restoreEnvironment();
    void removeLeftovers();
    std::string logTail() const;

    Options options_;
    std::string name_;
    std::string logFile_;
    ChildProcess jackd_;
    EnvironmentOverride environment_;
};

} // namespace tvtest
