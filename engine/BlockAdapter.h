#pragma once

#include <vector>

// Turns device cycles of any length into effect blocks of exactly N samples
// and back. Input samples pile up at the front of the input store until a
// whole block is there; processed blocks pile up in the output store until a
// whole cycle's worth can be handed to the device. Until then the output is
// silent, so the delay a listener hears stays constant from the first cycle.
//
// The stores are allocated by the constructor; nothing after it allocates.
//
// Threads: prepare() on the thread that sets a run up, before the stream
// starts; everything else on the audio callback during the run.
class BlockAdapter {
public:
    // Room for the longest cycle the callback hands over at once (a slice),
    // a carried partial block and the blocks that slice produces.
    static constexpr int kStoreSize = 4096;
    static constexpr int kMaxSlice = 1024;

    BlockAdapter();

    // Empties both stores for a run with blocks of n samples (1 .. kMaxSlice).
    void prepare(int n);
    int blockSize() const { return n_; }

    // For live input: lets the output start behind just enough silence that
    // it never runs dry with cycles of framesPerCycle (served in slices of at
    // most kMaxSlice), so the delay stays the same for the whole run. That is
    // N - gcd(N, cycle) samples: none when cycles are whole blocks, N - cycle
    // when a block spans several cycles, and enough for lengths that do not
    // divide one another (a driver's odd period).
    void primeFor(int framesPerCycle);
    // The silence primeFor puts ahead of blocks of n samples for cycles of
    // framesPerCycle, worked out without a run. Any thread.
    static int primingFor(int n, int framesPerCycle);
    // The silence primeFor put ahead of the output.
    int primedFrames() const { return primed_; }

    // Live input: appends channel 0 of `frames` interleaved frames of
    // `stride` channels and returns where the appended samples now lie.
    const float* appendInput(const float* interleaved, int frames, int stride);

    // File input: true while fewer samples wait (processed or not) than the
    // next `frames` of output need.
    bool needsInput(int frames) const { return outCount_ + inCount_ < frames; }
    // Where the next block of file input goes; commitInput(n) makes n of them count.
    float* inputSpace() { return in_.data() + inCount_; }
    void commitInput(int samples) { inCount_ += samples; }
    // Silence up to the next block boundary (a whole block when already on one).
    void padToBlock();
    int pendingInput() const { return inCount_; }
    const float* input() const { return in_.data(); }

    // Runs every whole block of input through process(in, out), which reads
    // N samples at `in` (and may overwrite them) and writes N at `out`.
    template <class Process>
    void runBlocks(Process&& process)
    {
        int consumed = 0;
        while (inCount_ >= n_) {
            if (outCount_ + n_ > kStoreSize)
                outCount_ = 0; // cannot happen with slices of at most kMaxSlice; never overrun
            process(in_.data() + consumed, out_.data() + outCount_);
            outCount_ += n_;
            inCount_ -= n_;
            consumed += n_;
        }
        keepRest(consumed);
    }

    // The next `frames` processed samples, or null while fewer wait; then
    // the caller plays silence and nothing is consumed.
    const float* readyOutput(int frames) const { return outCount_ >= frames ? out_.data() : nullptr; }
    void consumeOutput(int frames);
    int pendingOutput() const { return outCount_; }

private:
    void keepRest(int consumed);

    int n_ = 0;
    int primed_ = 0;
    int inCount_ = 0;
    int outCount_ = 0;
    std::vector<float> in_;
    std::vector<float> out_;
};
