#pragma once

#include "JackTestClient.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace tvtest {

// A loopback cable made of a JACK client: what a program plays on one port
// comes back into its input ports after a known extra delay, optionally
// amplified (to drive the input past full scale) and with white noise added.
//
// The program's ports exist only once it has opened and activated its
// stream, so bridge() connects from a thread of its own that keeps trying
// until both ends are there.
//
// Threads: construct/open/bridge/close on the test's thread; the bridging
// thread only calls jack_connect; process() on JACK's thread.
class JackLoopback : public JackTestClient {
public:
    struct Options {
        int delayFrames = 0;
        float gain = 1.0f;
        float noisePeak = 0.0f; // uniform white noise in [-noisePeak, noisePeak]
    };

    explicit JackLoopback(Options options, std::string name = "tv-loop");
    ~JackLoopback() override;

    // Connects from (an output port) -> in_1 and out_1 -> every port in to,
    // as soon as they can be connected; gives up after timeoutMs.
    void bridge(std::string from, std::vector<std::string> to, int timeoutMs = 10000);
    bool bridged() const { return bridged_.load(); }
    void stopBridging();

protected:
    void process(jack_nframes_t frames) override;

private:
    const Options options_;
    std::vector<float> ring_; // JACK thread only after open()
    size_t position_ = 0;     // JACK thread only
    std::uint32_t noiseState_ = 0x2545F491u;
    std::thread bridging_;
    std::atomic<bool> stopBridging_{false};
    std::atomic<bool> bridged_{false};
};

} // namespace tvtest
