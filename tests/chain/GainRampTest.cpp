#include "GainRamp.h"

#include <gtest/gtest.h>

namespace {

TEST(GainRamp, StartJumpsToTheTargetAndSizesTheStepForHalfASecond)
{
    GainRamp ramp;
    ramp.setTarget(0.3f);
    ramp.start(512, 44100);
    EXPECT_EQ(ramp.current(), 0.3f);
    EXPECT_FLOAT_EQ(ramp.step(), 512.0f * 1000.0f / (500.0f * 44100.0f));  // about 0.0232
    ramp.start(1024, 44100);
    EXPECT_NEAR(ramp.step(), 0.0464, 1e-4);
}

TEST(GainRamp, VolumeFiftyFromFullGainTakesTwentyTwoCyclesThenHolds)
{
    GainRamp ramp;
    ramp.setTarget(1.0f);
    ramp.start(512, 44100);
    ramp.setTarget(0.5f);
    float previous = ramp.current();
    for (int cycle = 1; cycle <= 21; ++cycle) {
        const float gain = ramp.advance();
        EXPECT_GT(gain, 0.5f) << "cycle " << cycle;
        EXPECT_NEAR(previous - gain, ramp.step(), 1e-6) << "cycle " << cycle;
        previous = gain;
    }
    EXPECT_EQ(ramp.advance(), 0.5f);  // the last step is cut short, never overshoots
    for (int cycle = 0; cycle < 5; ++cycle)
        EXPECT_EQ(ramp.advance(), 0.5f);
}

TEST(GainRamp, FullScaleRiseTakesHalfASecondWhateverTheBufferSize)
{
    for (int frames : {128, 256, 512, 1024}) {
        GainRamp ramp;
        ramp.setTarget(0.0f);
        ramp.start(frames, 22050);
        ramp.setTarget(1.0f);
        int cycles = 0;
        while (ramp.advance() < 1.0f && cycles < 100000)
            ++cycles;
        const double seconds = double(cycles + 1) * frames / 22050.0;
        EXPECT_NEAR(seconds, 0.5, double(frames) / 22050.0) << frames << " frames";
        EXPECT_EQ(ramp.current(), 1.0f);
    }
}

TEST(GainRamp, TargetChangedMidRampTurnsBack)
{
    GainRamp ramp;
    ramp.setTarget(0.0f);
    ramp.start(1024, 11025);  // about 0.186 per cycle
    ramp.setTarget(1.0f);
    ramp.advance();
    ramp.advance();
    const float up = ramp.current();
    ramp.setTarget(0.2f);
    EXPECT_EQ(ramp.advance(), 0.2f);  // within one step: lands exactly
    EXPECT_GT(up, 0.2f);
}

}  // namespace
