/*
 * Adds faded halves of grains from an input history into an output accumulator. init must run
 * first: it builds the fade tables and sets the block size that the clamping relies on. Each half
 * then clamps its positions, works out the count D that fits both buffers, and takes the fade of
 * exactly that length. Output is only added to, so whatever the accumulator already holds stays in
 * the sum.
 */
#include "GrainLayer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Reads a grain's source a fraction of a sample later than its whole-sample
// start, by Catmull-Rom interpolation over four neighbours; a delay that is
// (all but) whole reads the samples themselves.
class FractionalReader {
public:
    FractionalReader(const float* start, float delay)
    {
        // Floor rather than a cast keeps t non-negative for negative delays: -0.25 gives whole -1
        // and t 0.75.
        float whole = std::floor(delay);
        float t = delay - whole;
        if (t > 1.0f - WholeTolerance) {
            whole += 1.0f;
            t = 0.0f;
        }
        base_ = start + static_cast<int>(whole);
        whole_ = t < WholeTolerance;
        const float t2 = t * t, t3 = t2 * t;
        // The four weights sum to 1, so a constant input keeps its level; at t = 0.5 they are
        // -1/16, 9/16, 9/16, -1/16.
        c_[0] = -0.5f * t3 + t2 - 0.5f * t;
        c_[1] = 1.5f * t3 - 2.5f * t2 + 1.0f;
        c_[2] = -1.5f * t3 + 2.0f * t2 + 0.5f * t;
        c_[3] = 0.5f * t3 - 0.5f * t2;
    }
    bool whole() const { return whole_; }
    const float* source() const { return base_; }
    float operator()(int i) const
    {
        const float* x = base_ + i;
        return c_[0] * x[-1] + c_[1] * x[0] + c_[2] * x[1] + c_[3] * x[2];
    }

private:
    static constexpr float WholeTolerance = 1e-3f;
    const float* base_;
    bool whole_;
    float c_[4];
};

} // namespace

void GrainLayer::init(int blockSize)
{
    blockSize_ = blockSize;
    // Every half-length L = 1 .. N has its table, so grains are laid with
    // look-ups only.
    const float pi = 3.1415927f;
    fadeOffset_.assign(blockSize_ + 1, 0);
    // Table L starts at 1 + L(L-1)/2, so length 3 starts at 4. Widening before the multiplication
    // keeps the product out of int range limits.
    fadeTable_.assign(1 + size_t(blockSize_) * (blockSize_ + 1) / 2, 0.0f);
    fadeTable_[0] = 0.5f;
    int at = 1;
    for (int length = 1; length <= blockSize_; ++length) {
        fadeOffset_[length] = at;
        for (int j = 0; j < length; ++j)
            fadeTable_[at++] = (std::cos(float(j) * pi / float(length)) + 1.0f) * 0.5f;
    }
}

int GrainLayer::clampPosition(int p) const
{
    return std::min(2 * blockSize_ - 1, std::max(-blockSize_, p));
}

GrainLayer::Fall GrainLayer::fallingHalf(const float* input, float* output, int analysisPos, int synthesisPos,
                                         int halfLength, float gain, float delay) const
{
    const int a = clampPosition(analysisPos);
    const int b = std::min(2 * blockSize_ - 1, a + halfLength - 1);
    const int y = clampPosition(synthesisPos);
    const int e = std::min(2 * blockSize_ - 1, y + halfLength - 1);
    // A half cut short gets a shorter fade, not a truncated one: with N = 256, y = 500 and
    // halfLength 100, e is 511 and D at most 12, so fade(12) still runs down to near 0.
    const int D = std::min(blockSize_, std::min(e - y, b - a) + 1);
    const float* f = fade(D);
    float* out = output + y;
    const FractionalReader read(input + a, delay);
    if (read.whole()) {
        const float* in = read.source();
        // Both halves include the mark's sample, so each lays it at half weight.
        out[0] += gain * 0.5f * f[0] * in[0];
        for (int i = 1; i < D; ++i)
            out[i] += gain * f[i] * in[i];
    } else {
        out[0] += gain * 0.5f * f[0] * read(0);
        for (int i = 1; i < D; ++i)
            out[i] += gain * f[i] * read(i);
    }
    return Fall{y, e, D};
}

void GrainLayer::risingHalf(const float* input, float* output, int analysisPos, int synthesisPos, int halfLength,
                            float gain, float delay) const
{
    const int b = clampPosition(analysisPos);
    const int a0 = std::max(-blockSize_, b - halfLength + 1);
    const int e = clampPosition(synthesisPos);
    const int y0 = std::max(-blockSize_, e - halfLength + 1);
    const int D = std::min(blockSize_, std::min(e - y0, b - a0) + 1);
    const float* f = fade(D);
    float* out = output + y0;
    const FractionalReader read(input + a0, delay);
    if (read.whole()) {
        const float* in = read.source();
        // The falling table is read backwards, from its smallest weight up towards the mark.
        for (int i = 0; i <= D - 2; ++i)
            out[i] += gain * f[D - 1 - i] * in[i];
        // With halfLength 0, D is 0 and a0 and y0 lie one past the mark, so index -1 is the mark
        // itself, weighted by fade(0).
        out[D - 1] += gain * 0.5f * f[0] * in[D - 1];
    } else {
        for (int i = 0; i <= D - 2; ++i)
            out[i] += gain * f[D - 1 - i] * read(i);
        out[D - 1] += gain * 0.5f * f[0] * read(D - 1);
    }
}
