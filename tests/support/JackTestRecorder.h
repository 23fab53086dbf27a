#pragma once

#include "JackTestClient.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace tvtest {

// Records its input ports into buffers sized up front, and notes the JACK
// frame time of the first recorded sample (compare with
// JackTestPlayer::startFrame to turn a position into a delay).
//
// Threads: construct/open/connect/record/stop and reading the channels on the
// test's thread; process() on JACK's thread. The channel buffers are written
// only by process(), up to framesRecorded(); the test reads only that far.
class JackTestRecorder : public JackTestClient {
public:
    JackTestRecorder(int channels, size_t capacityFrames, std::string name = "tv-recorder");
    ~JackTestRecorder() override;

    // Starts recording from the next cycle, from the beginning of the buffers.
    // Call only while not recording.
    void record();
    // Stops at the next cycle.
    void stop();

    bool waitForFrames(size_t frames, int timeoutMs) const;

    size_t framesRecorded() const { return recorded_.load(std::memory_order_acquire); }
    int64_t startFrame() const { return startFrame_.load(std::memory_order_acquire); }
    // The recorded samples of one channel (only the first framesRecorded()).
    std::vector<float> channel(int index) const;

protected:
    void process(jack_nframes_t frames) override;

private:
    std::vector<std::vector<float>> buffers_;
    std::atomic<bool> recordRequested_{false};
    std::atomic<bool> stopRequested_{false};
    std::atomic<size_t> recorded_{0};
    std::atomic<int64_t> startFrame_{-1};
    bool recording_ = false; // JACK thread only
};

} // namespace tvtest
