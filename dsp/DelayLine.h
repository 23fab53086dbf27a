#pragma once

#include <atomic>
#include <vector>

// Delays a stream of blocks by a whole number of samples, kept in a ring of
// past samples. The ring is sized once, for the longest block and the
// longest delay it will be asked for, so nothing is allocated while a stream
// runs.
//
// Threads:
//   setDelaySamples              - any thread, at any time; it writes one
//                                  atomic, which process reads once per block.
//   delaySamples, maxDelaySamples, maxBlockFrames - any thread.
//   process                      - audio callback only.
//   clear                        - GUI thread, only while no stream runs.
// The ring and its write position pass between the two threads only across
// the start and the end of a run.
class DelayLine {
public:
    DelayLine(int maxBlockFrames, int maxDelaySamples);

    // Held to 0 .. maxDelaySamples(): beyond that a block would read samples
    // the ring has already overwritten.
    void setDelaySamples(int samples);
    int delaySamples() const { return delaySamples_.load(std::memory_order_relaxed); }
    int maxDelaySamples() const { return maxDelaySamples_; }
    int maxBlockFrames() const { return maxBlockFrames_; }

    // Replaces block[0 .. frames) by the samples that came delaySamples()
    // before them. A block longer than maxBlockFrames() is left as it is.
    // Real-time safe.
    void process(float* block, int frames);

    // Forgets every past sample: the next blocks are delayed behind silence.
    void clear();

private:
    void write(const float* block, int frames);
    void read(float* block, int frames, int delay) const;

    const int maxBlockFrames_;
    const int maxDelaySamples_;
    std::atomic<int> delaySamples_{0};
    std::vector<float> ring_;
    int writeIndex_ = 0;  // where the newest sample is
};
