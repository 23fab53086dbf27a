#pragma once

#include <vector>

// Lays the halves of raised-cosine grains, cut from the input history, onto
// the output accumulator: the overlap-add of the time-domain shifter. A
// grain's source may be read a fraction of a sample late, by interpolation,
// so its pulse lands where the fractional marks put it.
//
// Positions are frame positions: -N .. 2N-1 of the input history and of the
// output accumulator, both addressed from position 0. Each half is clamped
// to that range; the input history must hold three more samples either side
// for the interpolation.
//
// Threads: init on a setup thread; the rest on the audio callback (nothing
// is allocated there).
class GrainLayer {
public:
    // N: the block size; halves are at most N samples long.
    void init(int blockSize);

    // Where a falling half was laid: its first output position, where its
    // full half-length would end, and how many samples it laid.
    struct Fall {
        int start = 0;
        int end = 0;
        int length = 0;
    };

    // The half of a grain after its mark: input from analysisPos on, laid
    // from synthesisPos on, fading from 1 to 0 over halfLength samples.
    Fall fallingHalf(const float* input, float* output, int analysisPos, int synthesisPos, int halfLength,
                     float gain, float delay) const;
    // The half before the mark: input up to analysisPos, laid up to
    // synthesisPos, rising from 0 to 1 over halfLength samples.
    void risingHalf(const float* input, float* output, int analysisPos, int synthesisPos, int halfLength,
                    float gain, float delay) const;

    // (cos(j*pi/L) + 1)/2 for j = 0 .. L-1; fade(0) is the lone value 0.5.
    const float* fade(int length) const { return fadeTable_.data() + fadeOffset_[length]; }

private:
    int clampPosition(int p) const;

    int blockSize_ = 0;
    std::vector<float> fadeTable_;   // fade[L][j], L = 0 .. N, stored back to back
    std::vector<int> fadeOffset_;    // N+1
};
