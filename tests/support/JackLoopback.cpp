/*
 * Feeds one input port back to one output port through a ring buffer, applying gain and optional
 * noise. The audio runs in process(), while a separate thread retries both sides of the connection
 * until they hold. The client must be open before bridge(), since that thread indexes the
 * registered port names.
 */
#include "JackLoopback.h"

#include <chrono>

namespace tvtest {

JackLoopback::JackLoopback(Options options, std::string name)
    : JackTestClient(std::move(name), 1, 1), options_(options), ring_(size_t(options.delayFrames) + 1, 0.0f)
{
}

JackLoopback::~JackLoopback()
{
    // Joined before close(), which clears the client handle and port lists the bridging thread
    // reads.
    stopBridging();
    close();
}

void JackLoopback::bridge(std::string from, std::vector<std::string> to, int timeoutMs)
{
    // Assigning to a thread that is still joinable would terminate the program, so an earlier
    // attempt is joined first.
    stopBridging();
    stopBridging_.store(false);
    bridged_.store(false);
    bridging_ = std::thread([this, from, to, timeoutMs] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        bool inbound = false;
        std::vector<bool> outbound(to.size(), false);
        while (!stopBridging_.load() && std::chrono::steady_clock::now() < deadline) {
            // jack_connect refuses the ports of a client that is not active
            // yet; asking again is all it takes.
            if (!inbound)
                inbound = connect(from, inputPortNames()[0]);
            bool all = inbound;
            for (size_t i = 0; i < to.size(); ++i) {
                if (!outbound[i])
                    outbound[i] = connect(outputPortNames()[0], to[i]);
                all = all && outbound[i];
            }
            if (all) {
                bridged_.store(true);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

void JackLoopback::stopBridging()
{
    stopBridging_.store(true);
    if (bridging_.joinable())
        bridging_.join();
}

void JackLoopback::process(jack_nframes_t frames)
{
    const auto* in = static_cast<const float*>(jack_port_get_buffer(inputPort(0), frames));
    auto* out = static_cast<float*>(jack_port_get_buffer(outputPort(0), frames));
    const size_t size = ring_.size();
    const size_t delay = size - 1;
    for (jack_nframes_t i = 0; i < frames; ++i) {
        // Written before the read, so a delay of 0 returns the current sample. With a delay of 2
        // the ring has 3 slots: frame 3 writes slot 0 and reads slot 1, filled at frame 1.
        ring_[position_] = in[i];
        float sample = ring_[(position_ + size - delay) % size] * options_.gain;
        position_ = (position_ + 1) % size;
        if (options_.noisePeak > 0.0f) {
            // xorshift32: cheap, allocation-free and the same on every run.
            noiseState_ ^= noiseState_ << 13;
            noiseState_ ^= noiseState_ >> 17;
            noiseState_ ^= noiseState_ << 5;
            const float uniform = float(noiseState_) / 4294967295.0f * 2.0f - 1.0f;
            // Added after the gain, so noisePeak is the level at the output whatever the gain.
            sample += options_.noisePeak * uniform;
        }
        out[i] = sample;
    }
}

} // namespace tvtest
