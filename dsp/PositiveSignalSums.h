#pragma once

#include <vector>

// How much positive signal any stretch of an analysis frame holds: the
// half-wave rectified frame (in 16-bit units) as running sums, so a window
// of any width costs two look-ups. The time-domain shifter puts its pitch
// marks on the voice's main peaks with it and weighs them by it.
//
// Threads: init on a setup thread; the rest on the audio callback (nothing
// is allocated there).
class PositiveSignalSums {
public:
    // Frames of `length` samples.
    void init(int length);

    // Takes in a frame of the length given to init; returns its mean square.
    float prepare(const float* frame);

    // The positive signal in samples lo .. hi of the frame (0 when hi < lo).
    float sum(int lo, int hi) const
    {
        return hi < lo ? 0.0f : float(prefix_[hi + 1] - prefix_[lo]);
    }

    // The offset, from `phase` on in steps of `step` below `period`, whose
    // comb of windows (halfWidth either side of each tooth, one period
    // apart over the whole frame) holds the most positive signal per sample.
    int strongestComb(int period, int halfWidth, int phase, int step) const;

private:
    int length_ = 0;
    std::vector<double> prefix_;   // length + 1
};
