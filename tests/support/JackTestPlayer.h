#pragma once

#include "JackTestClient.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace tvtest {

// Plays a fixed float signal into the graph, the same on every output port,
// and notes the JACK frame time at which its first sample went out, so a
// recorder's timeline can be lined up with it to the sample. Silent before
// play() and after the signal ends (unless looping).
//
// Keep the player and the recorder separate clients: one client that both
// feeds and listens to the engine puts the engine inside its own cycle and
// the measured delay wobbles by a period.
//
// Threads: construct/open/connect/play on the test's thread; process() on
// JACK's thread. The signal is fixed at construction, so the two never share
// anything but atomics.
class JackTestPlayer : public JackTestClient {
public:
    explicit JackTestPlayer(std::vector<float> signal, bool loop = false, int outputs = 1,
                            std::string name = "tv-player");
    ~JackTestPlayer() override;

    // Starts the signal from its first sample at the next cycle.
    void play();
    // Back to silence at the next cycle.
    void silence();

    // JACK frame time of the signal's first sample; -1 until it has played.
    int64_t startFrame() const { return startFrame_.load(std::memory_order_acquire); }
    // True once the signal has played to its end (never when looping).
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    const std::vector<float>& signal() const { return signal_; }

    // Polls until the signal has ended; false after timeoutMs.
    bool waitUntilFinished(int timeoutMs) const;

protected:
    void process(jack_nframes_t frames) override;

private:
    const std::vector<float> signal_;
    const bool loop_;
    std::atomic<bool> playRequested_{false};
    std::atomic<bool> silenceRequested_{false};
    std::atomic<bool> finished_{false};
    std::atomic<int64_t> startFrame_{-1};
    bool playing_ = false; // JACK thread only
    size_t position_ = 0;  // JACK thread only
};

} // namespace tvtest
