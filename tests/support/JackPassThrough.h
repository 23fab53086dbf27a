#pragma once

#include "JackTestClient.h"

namespace tvtest {

// The plainest duplex client: copies capture to playback, nothing else. Its
// xrun count is what the scheduler alone costs at a given period, the yardstick
// for a heavier client run on the same server.
//
// Threads: open/connect on the caller's thread; process() on JACK's thread.
class JackPassThrough : public JackTestClient {
public:
    explicit JackPassThrough(int channels = 2, std::string name = "tv-passthrough");
    ~JackPassThrough() override;

    // Connects system:capture_N -> in_N and out_N -> system:playback_N, as
    // RtAudio does for its own ports.
    bool connectToSystem(std::string* error = nullptr);

protected:
    void process(jack_nframes_t frames) override;
};

} // namespace tvtest
