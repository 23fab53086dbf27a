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

bool DelayLine::process(float* block, int frames)
{
    // A longer block would wrap onto itself in the ring; the chain never
    // asks for one, and a mistake must not read outside the ring.
    if (frames <= 0 || frames > maxBlockFrames_)
        return false;
    // Read once, so the whole block is delayed alike when the GUI moves the delay.
    const int delay = delaySamples();
    write(block, frames);
    read(block, frames, delay);
    written_ += frames;
    const bool moved = lastDelay_ >= 0 && delay != lastDelay_;
    lastDelay_ = delay;
    const bool marked = breakComesOut(written_ - delay);
    return moved || marked;
}

void DelayLine::markBreak(int samplesAhead)
{
    if (pendingCount_ == kMaxPendingBreaks)
        return;
    pendingBreaks_[std::size_t(pendingCount_++)] = written_ + std::max(samplesAhead, 0);
}

// Forgets the breaks that lie before `end`, the stream position just past
// the delayed block, and tells whether there were any.
bool DelayLine::breakComesOut(long long end)
{
    int out = 0;
    while (out < pendingCount_ && pendingBreaks_[std::size_t(out)] < end)
        ++out;
    if (out == 0)
        return false;
    std::copy(pendingBreaks_.begin() + out, pendingBreaks_.begin() + pendingCount_, pendingBreaks_.begin());
    pendingCount_ -= out;
    return true;
}

void DelayLine::clear()
{
    std::fill(ring_.begin(), ring_.end(), 0.0f);
    writeIndex_ = 0;
    written_ = 0;
    lastDelay_ = -1;
    pendingCount_ = 0;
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
