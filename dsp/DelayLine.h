#pragma once

#include <array>
#include <atomic>
#include <vector>

// Delays a stream of blocks by a whole number of samples, kept in a ring of
// past samples. The ring is sized once, for the longest block and the
// longest delay it will be asked for, so nothing is allocated while a stream
// runs.
//
// It also carries breaks in the stream (samples the device lost) through
// the delay, so that what follows the voice's pulses after it hears of a
// break when the break comes out, not when it went in.
//
// Threads:
//   setDelaySamples              - any thread, at any time; it writes one
//                                  atomic, which process reads once per block.
//   delaySamples, maxDelaySamples, maxBlockFrames - any thread.
//   process, markBreak           - audio callback only.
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
    // Returns true when the delayed block holds a break: one marked on its
    // way in, or the jump a moved delay makes. Real-time safe.
    bool process(float* block, int frames);

    // The stream breaks just before the sample that comes samplesAhead
    // samples after the last one given to process. Up to kMaxPendingBreaks
    // breaks wait inside the line at once; one more is dropped.
    void markBreak(int samplesAhead);
    static constexpr int kMaxPendingBreaks = 8;

    // Forgets every past sample: the next blocks are delayed behind silence.
    void clear();

private:
    void write(const float* block, int frames);
    void read(float* block, int frames, int delay) const;
    bool breakComesOut(long long end);

    const int maxBlockFrames_;
    const int maxDelaySamples_;
    std::atomic<int> delaySamples_{0};
    std::vector<float> ring_;
    int writeIndex_ = 0;  // where the newest sample is
    long long written_ = 0;  // samples given to process since the last clear
    int lastDelay_ = -1;     // the delay of the last block (-1: none yet)
    std::array<long long, kMaxPendingBreaks> pendingBreaks_{};  // stream positions, oldest first
    int pendingCount_ = 0;
};
