/*
 * Checks how a delay in milliseconds becomes a count of ring samples at a given rate.
 * Uncompensated, the range's minimum, 40 ms until setRange moves it, is subtracted first;
 * compensated, the chain's latency in frames is subtracted instead. Either way the result stops at
 * zero. Settings persist between calls, so later expectations in a test depend on earlier setters.
 */
#include "DelaySetting.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct DelayCase {
    float ms;
    int rate;
    int samples;
};

void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.ms << " ms at " << c.rate << " Hz"; }

class DelayOffsets : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayOffsets, DelayMsBecomesRingOffset)
{
    const DelayCase& c = GetParam();
    DelaySetting delay;
    delay.setDelayMs(c.ms);
    EXPECT_EQ(delay.ringDelaySamples(c.rate), c.samples);
}

// 200 ms at 44100 Hz gives (200 - 40) * 44.1 = 7056; 41 ms gives 44.1, which becomes 44.
INSTANTIATE_TEST_SUITE_P(
    Table, DelayOffsets,
    ::testing::Values(DelayCase{40, 44100, 0}, DelayCase{200, 44100, 7056}, DelayCase{200, 32000, 5120},
                      DelayCase{200, 22050, 3528}, DelayCase{200, 11025, 1764}, DelayCase{41, 44100, 44},
                      DelayCase{100, 22050, 1323}, DelayCase{30, 44100, 0}, DelayCase{-5, 22050, 0}));

// Compensated, the control's value is the delay at the ear: the ring gives
// what the chain does not already add, and nothing below the chain's own latency.
TEST(DelaySetting, CompensatedDelayTakesTheChainsLatencyFromTheRing)
{
    DelaySetting delay;
    delay.setDelayMs(100.0f);
    EXPECT_EQ(delay.ringDelaySamples(48000), 2880) << "uncompensated: (100 - 40) ms";
    delay.setCompensation(true, 2976);  // 62 ms of devices, block wait and shifter
    EXPECT_EQ(delay.ringDelaySamples(48000), 4800 - 2976);
    EXPECT_DOUBLE_EQ(delay.reachableMinimumMs(48000), 62.0);
    // 50 ms is 2400 samples, fewer than the 2976 already spent in the chain.
    delay.setDelayMs(50.0f);
    EXPECT_EQ(delay.ringDelaySamples(48000), 0) << "below the reachable minimum";
    delay.setDelayMs(200.0f);
    EXPECT_EQ(delay.ringDelaySamples(48000), 9600 - 2976);
    delay.setCompensation(false, 2976);
    EXPECT_EQ(delay.ringDelaySamples(48000), 7680) << "back to the old meaning";
    // The 200 ms set above still holds, so all 200 * 48 = 9600 samples fall to the ring.
    delay.setCompensation(true, -5);
    EXPECT_EQ(delay.chainLatencyFrames(), 0) << "a negative latency counts as none";
    EXPECT_EQ(delay.ringDelaySamples(48000), 9600);
}

TEST(DelaySetting, DelayRangeMovesTheDelayThatAddsNothing)
{
    DelaySetting delay;
    delay.setDelayMs(60.0f);
    EXPECT_EQ(delay.ringDelaySamples(44100), 882);
    // The held 60 ms now equals the minimum, so its 20 * 44.1 = 882 samples drop to 0.
    delay.setRange(60.0f, 300.0f);
    EXPECT_EQ(delay.ringDelaySamples(44100), 0);
    EXPECT_EQ(delay.maxDelayMs(), 300.0f);
    delay.setDelayMs(61.0f);
    EXPECT_EQ(delay.ringDelaySamples(44100), 44);
}

}  // namespace
