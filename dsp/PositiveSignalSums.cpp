/*
 * Finds the offset at which windows spaced one period apart hold the highest mean of positive
 * signal. After init, prepare turns a frame into running sums, from which strongestComb gets each
 * window's total by one subtraction.
 */
#include "PositiveSignalSums.h"

#include <algorithm>

namespace {

const float kSixteenBitScale = 32768.0f;

} // namespace

void PositiveSignalSums::init(int length)
{
    length_ = length;
    prefix_.assign(length + 1, 0.0);
}

float PositiveSignalSums::prepare(const float* frame)
{
    double running = 0.0;
    float energy = 0.0f;
    prefix_[0] = 0.0;
    for (int p = 0; p < length_; ++p) {
        const float x = frame[p];
        energy += x * x;
        // Negative samples add nothing: 0.5, -0.25 gives the sums 0, 16384, 16384.
        running += x > 0.0f ? kSixteenBitScale * x : 0.0f;
        prefix_[p + 1] = running;
    }
    return energy / float(length_);
}

int PositiveSignalSums::strongestComb(int period, int halfWidth, int phase, int step) const
{
    const int frame = length_;
    const double* prefix = prefix_.data();
    const int P = period;
    const int h = halfWidth;
    float best = 0.0f;
    int bestOffset = 0;
    int k = 0;
    for (int o = phase; o < P; o += step, ++k) {
        float sum = 0.0f;
        // Starting at one keeps the division below defined when the offset lies past the frame's
        // end.
        int count = 1;
        int m = o;
        // Windows cut by the frame's start, then whole ones, then those cut
        // by its end.
        for (; m < frame && m - h < 0; m += P) {
            const int hi = std::min(frame - 1, m + h);
            sum += float(prefix[hi + 1] - prefix[0]);
            count += hi + 1;
        }
        for (; m + h < frame; m += P) {
            // With m = 10 and h = 2, prefix[13] - prefix[8] covers samples 8 to 12.
            sum += float(prefix[m + h + 1] - prefix[m - h]);
            count += 2 * h + 1;
        }
        for (; m < frame; m += P) {
            const int lo = std::max(0, m - h);
            sum += float(prefix[frame] - prefix[lo]);
            count += frame - lo;
        }
        const float mean = sum / float(count);
        // Ties keep the earliest offset; without positive samples the result is phase.
        if (best < mean) {
            best = mean;
            bestOffset = k;
        }
    }
    return step * bestOffset + phase;
}
