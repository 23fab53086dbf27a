// The time domain's overlap-add: raised-cosine halves laid one half-length
// apart give the input back, read at whole or fractional delays.

#include "GrainLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kBlock = 256;

// Frame positions -N .. 2N-1, with the three samples either side the
// interpolating reader may look at.
struct Frame {
    static constexpr int kPad = 4;
    std::vector<float> samples = std::vector<float>(3 * kBlock + 2 * kPad, 0.0f);
    float* at(int p) { return samples.data() + kPad + kBlock + p; }
};

// A smooth test signal: two partials well below half the rate.
float smooth(double t)
{
    return float(0.5 * std::sin(2.0 * kPi * t / 37.3) + 0.25 * std::cos(2.0 * kPi * t / 11.9));
}

struct Case {
    int halfLength;
    float delay;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << "half-length " << c.halfLength << ", delay " << c.delay;
}

class GrainLayerOverlap : public ::testing::TestWithParam<Case> {};

// Grains cut at marks one half-length apart and laid at the same places
// overlap to weight 1 everywhere between the first and last mark, so the
// output is the input read `delay` later.
TEST_P(GrainLayerOverlap, HalvesOneHalfLengthApartGiveTheInputBack)
{
    const Case c = GetParam();
    GrainLayer layer;
    layer.init(kBlock);
    Frame input, output;
    for (int p = -kBlock - Frame::kPad; p < 2 * kBlock + Frame::kPad; ++p)
        *input.at(p) = smooth(p);
    const int W = c.halfLength;
    std::vector<int> marks;
    for (int m = 0; m + W < 2 * kBlock; m += W)
        marks.push_back(m);
    for (int m : marks) {
        layer.risingHalf(input.at(0), output.at(0), m, m, W, 1.0f, c.delay);
        layer.fallingHalf(input.at(0), output.at(0), m, m, W, 1.0f, c.delay);
    }
    double worst = 0.0;
    for (int p = marks.front() + 1; p < marks.back(); ++p)
        worst = std::max(worst, std::abs(double(*output.at(p)) - smooth(p + c.delay)));
    EXPECT_LT(worst, c.delay == 0.0f ? 1e-5 : 2e-3);
}

INSTANTIATE_TEST_SUITE_P(WholeAndFractional, GrainLayerOverlap,
                         ::testing::Values(Case{20, 0.0f}, Case{53, 0.0f}, Case{20, 0.3f}, Case{53, -0.45f},
                                           Case{128, 0.5f}));

// A falling half reports where it went, clamped to the frame.
TEST(GrainLayer, FallingHalfStopsAtTheFrameEnd)
{
    GrainLayer layer;
    layer.init(kBlock);
    Frame input, output;
    const GrainLayer::Fall fall = layer.fallingHalf(input.at(0), output.at(0), 2 * kBlock - 10, 2 * kBlock - 10,
                                                    40, 1.0f, 0.0f);
    EXPECT_EQ(fall.start, 2 * kBlock - 10);
    EXPECT_EQ(fall.end, 2 * kBlock - 1);
    EXPECT_EQ(fall.length, 10);
}

} // namespace
