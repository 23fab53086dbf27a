#include "GainRamp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Runs the ramp for `samples` samples in cycles of `cycleFrames`, as the
// callback does; returns every gain it produced.
std::vector<float> runRamp(GainRamp& ramp, int samples, int cycleFrames)
{
    std::vector<float> gains;
    while (int(gains.size()) < samples) {
        GainRamp::Cycle cycle = ramp.beginCycle();
        for (int i = 0; i < cycleFrames && int(gains.size()) < samples; ++i)
            gains.push_back(cycle.next());
        ramp.endCycle(cycle);
    }
    return gains;
}

TEST(GainRamp, StartJumpsToTheTargetAndSizesTheStepForHalfASecondOfSamples)
{
    GainRamp ramp;
    ramp.setTarget(0.3f);
    ramp.start(44100);
    EXPECT_EQ(ramp.current(), 0.3f);
    EXPECT_FLOAT_EQ(ramp.step(), 1.0f / 22050.0f);
}

// From silence the gain starts at 0 and climbs to the target at the same
// per-sample step, so a full-scale start takes 500 ms and nothing is louder
// than the ramp allows on the way.
TEST(GainRamp, StartFromSilenceRampsUpToTheTarget)
{
    const struct {
        int rate;
        float target;
    } cases[] = {{22050, 1.0f}, {48000, 1.0f}, {44100, 0.4f}};
    for (const auto& c : cases) {
        GainRamp ramp;
        ramp.setTarget(c.target);
        ramp.start(c.rate, true);
        EXPECT_EQ(ramp.current(), 0.0f);
        const auto gains = runRamp(ramp, c.rate, 256);
        const int rampSamples = int(std::ceil(c.target * 0.5f * float(c.rate)));
        EXPECT_LE(gains[size_t(c.rate / 20)], 0.1f + 1e-4f) << "50 ms in at " << c.rate;
        // The steps add up in floats: the end may come a few samples early or late.
        EXPECT_LT(gains[size_t(rampSamples * 0.98)], c.target);
        EXPECT_EQ(gains[size_t(rampSamples * 1.02)], c.target);
        // A step as floats add it near 1.0: one rounding either side.
        for (size_t i = 1; i < gains.size(); ++i)
            ASSERT_LE(gains[i] - gains[i - 1], ramp.step() + 2.5e-7f) << i;
    }
}

// A full-scale change takes 500 ms at every rate and whatever the cycle
// length, moving a little on every sample: no step anywhere is larger than
// one sample's share, so nothing zips.
TEST(GainRamp, FullScaleChangeTakesHalfASecondInEqualPerSampleSteps)
{
    const struct {
        int rate, cycle;
    } cases[] = {{11025, 1024}, {22050, 128}, {44100, 512}, {48000, 1000}};
    for (const auto& c : cases) {
        GainRamp ramp;
        ramp.setTarget(0.0f);
        ramp.start(c.rate);
        ramp.setTarget(1.0f);
        const auto gains = runRamp(ramp, c.rate, c.cycle);
        int reached = -1;
        float largestStep = gains[0];
        for (size_t i = 0; i < gains.size(); ++i) {
            if (i > 0)
                largestStep = std::max(largestStep, gains[i] - gains[i - 1]);
            if (reached < 0 && gains[i] == 1.0f)
                reached = int(i);
        }
        ASSERT_GE(reached, 0) << c.rate;
        EXPECT_NEAR(double(reached + 1) / c.rate, 0.5, 0.0005) << c.rate << " Hz";
        EXPECT_LE(largestStep, ramp.step() * 1.001f) << c.rate << " Hz";
        EXPECT_EQ(ramp.current(), 1.0f);
        EXPECT_EQ(gains.back(), 1.0f) << "it holds at the target";
    }
}

TEST(GainRamp, TheCurrentGainCarriesFromCycleToCycle)
{
    GainRamp ramp;
    ramp.setTarget(1.0f);
    ramp.start(22050);
    ramp.setTarget(0.5f);
    runRamp(ramp, 100, 100);
    EXPECT_NEAR(ramp.current(), 1.0f - 100 * ramp.step(), 1e-5);
    runRamp(ramp, 100, 30);
    EXPECT_NEAR(ramp.current(), 1.0f - 200 * ramp.step(), 1e-5);
}

TEST(GainRamp, TargetChangedMidRampTurnsBackAndLandsExactly)
{
    GainRamp ramp;
    ramp.setTarget(0.0f);
    ramp.start(11025);
    ramp.setTarget(1.0f);
    runRamp(ramp, 2048, 1024);
    const float up = ramp.current();
    EXPECT_GT(up, 0.3f);
    ramp.setTarget(0.2f);
    const auto gains = runRamp(ramp, 11025, 1024);
    EXPECT_LT(gains[0], up);
    EXPECT_EQ(gains.back(), 0.2f);
    for (float g : gains)
        EXPECT_GE(g, 0.2f) << "never overshoots";
}

}  // namespace
