#pragma once

#include "JackTestClient.h"

#include <atomic>
#include <cstdint>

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

    // The most CPU time one of its cycles took, in nanoseconds: what the
    // machine alone adds to a callback that does next to nothing.
    std::uint64_t worstCycleNanos() const { return worstCycle_.load(std::memory_order_relaxed); }

protected:
    void process(jack_nframes_t frames) override;

private:
    std::atomic<std::uint64_t> worstCycle_{0};
};

} // namespace tvtest
