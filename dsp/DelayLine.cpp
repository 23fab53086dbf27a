#include "DelayLine.h"

#include <algorithm>

DelayLine::DelayLine(int maxBlockFrames, int maxDelaySamples)
    : maxBlockFrames_(std::max(maxBlockFrames, 0))
    , maxDelaySamples_(std::max(maxDelaySamples, 0))
    // One block of room beyond the longest delay: the block being written
    // must never overtake the one being read.
    , ring_(std::size_t(maxBlockFrames_) + std::size_t(maxDelaySamples_), 0.0f)
{
}

void DelayLine::setDelaySamples(int samples)
{
    delaySamples_.store(std::clamp(samples, 0, maxDelaySamples_), std::memory_order_relaxed);
}

void DelayLine::process(float* block, int frames)
{
    // A longer block would wrap onto itself in the ring; the chain never
    // asks for one, and a mistake must not read outside the ring.
    if (frames <= 0 || frames > maxBlockFrames_)
        return;
    // Read once, so the whole block is delayed alike when the GUI moves the delay.
    const int delay = delaySamples();
    write(block, frames);
    read(block, frames, delay);
}

void DelayLine::clear()
{
    std::fill(ring_.begin(), ring_.end(), 0.0f);
    writeIndex_ = 0;
}

void DelayLine::write(const float* block, int frames)
{
    const int size = int(ring_.size());
    int w = writeIndex_;
    for (int i = 0; i < frames; ++i) {
        if (++w == size)
            w = 0;
        ring_[std::size_t(w)] = block[i];
    }
    writeIndex_ = w;
}

// Sample j of the delayed block is the one written exactly `delay` samples
// before the one now at position j of the newest block.
void DelayLine::read(float* block, int frames, int delay) const
{
    const int size = int(ring_.size());
    int r = (2 * size + writeIndex_ - delay - frames) % size;
    for (int j = 0; j < frames; ++j) {
        if (++r == size)
            r = 0;
        block[j] = ring_[std::size_t(r)];
    }
}
