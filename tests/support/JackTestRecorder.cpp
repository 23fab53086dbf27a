/*
 * Copies the input ports into buffers allocated at construction, so the JACK callback itself needs
 * no allocation. record() and stop() set flags that process() takes at the start of a cycle. The
 * frame count is published after the samples, and readers use it as the limit of what they may
 * copy.
 */
#include "JackTestRecorder.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace tvtest {

JackTestRecorder::JackTestRecorder(int channels, size_t capacityFrames, std::string name)
    : JackTestClient(std::move(name), channels, 0)
    , buffers_(size_t(channels), std::vector<float>(capacityFrames, 0.0f))
{
}

JackTestRecorder::~JackTestRecorder()
{
    close();
}

void JackTestRecorder::record()
{
    recorded_.store(0, std::memory_order_release);
    startFrame_.store(-1, std::memory_order_release);
    // Set last, so process() begins with a count of 0 and its start time is not overwritten by the
    // reset.
    recordRequested_.store(true, std::memory_order_release);
}

void JackTestRecorder::stop()
{
    stopRequested_.store(true, std::memory_order_release);
}

bool JackTestRecorder::waitForFrames(size_t frames, int timeoutMs) const
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Asking for more frames than the buffers hold runs until the timeout.
    while (framesRecorded() < frames) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<float> JackTestRecorder::channel(int index) const
{
    const auto& b = buffers_[size_t(index)];
    return std::vector<float>(b.begin(), b.begin() + std::ptrdiff_t(framesRecorded()));
}

void JackTestRecorder::process(jack_nframes_t frames)
{
    if (recordRequested_.exchange(false, std::memory_order_acq_rel)) {
        recording_ = true;
        startFrame_.store(int64_t(jack_last_frame_time(client())), std::memory_order_release);
    }
    // Checked after the record request, so when both are pending the start time is set but nothing
    // is recorded.
    if (stopRequested_.exchange(false, std::memory_order_acq_rel))
        recording_ = false;
    if (!recording_)
        return;

    const size_t done = recorded_.load(std::memory_order_relaxed);
    const size_t room = buffers_.empty() ? 0 : buffers_[0].size() - done;
    // With a capacity of 1000 and cycles of 256, the fourth cycle finds 768 frames done and keeps
    // just 232.
    const size_t n = std::min<size_t>(frames, room);
    for (int c = 0; c < inputCount(); ++c) {
        const float* in = static_cast<const float*>(jack_port_get_buffer(inputPort(c), frames));
        std::memcpy(buffers_[size_t(c)].data() + done, in, n * sizeof(float));
    }
    // The release store pairs with the acquire in framesRecorded(), making the samples visible
    // before the count that covers them.
    recorded_.store(done + n, std::memory_order_release);
    if (n < frames)
        recording_ = false;
}

} // namespace tvtest
