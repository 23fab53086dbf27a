#include "TestSignals.h"
#include "TimePitchShifter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

using namespace testsignals;

namespace {

struct Config {
    int sampleRate;
    int blockSize;
};

void PrintTo(const Config& c, std::ostream* os) { *os << c.sampleRate << "Hz_N" << c.blockSize; }

class TimeShifterAtRate : public ::testing::TestWithParam<Config> {};

TEST_P(TimeShifterAtRate, SilenceStaysSilentAndUnvoiced)
{
    const auto c = GetParam();
    TimePitchShifter shifter;
    shifter.init(c.blockSize, c.sampleRate);
    EXPECT_EQ(shifter.latencySamples(), c.blockSize);
    std::vector<float> block(c.blockSize);
    for (int b = 0; b < 6; ++b) {
        std::fill(block.begin(), block.end(), 0.0f);
        shifter.process(block.data(), block.data(), 1.5f);
        EXPECT_FALSE(shifter.lastBlockVoiced());
        for (float v : block)
            ASSERT_EQ(v, 0.0f);
    }
}

// Below the voicing gate every block is unvoiced, whatever the factor, and
// comes out exactly one block late.
TEST_P(TimeShifterAtRate, QuietInputPassesThroughOneBlockLate)
{
    const auto c = GetParam();
    const int N = c.blockSize;
    TimePitchShifter shifter;
    shifter.init(N, c.sampleRate);
    const auto in = noise(1e-5, 8 * N);
    const auto out = runBlocks(shifter, in, N, 1.7f);
    for (int i = 0; i < N; ++i)
        ASSERT_EQ(out[i], 0.0f);
    for (size_t i = N; i < in.size(); ++i)
        ASSERT_EQ(out[i], in[i - N]) << i;
}

INSTANTIATE_TEST_SUITE_P(Rates, TimeShifterAtRate,
                         ::testing::Values(Config{ 11025, 256 }, Config{ 22050, 512 }, Config{ 44100, 1024 },
                                           Config{ 8000, 512 }));

// A voice that stops: the last grain cross-fades into the input, and from
// the block after that the input again passes unchanged, one block late.
TEST(TimeShifter, AfterTheVoiceStopsTheInputPassesThroughAgain)
{
    const int N = 512, R = 22050;
    TimePitchShifter shifter;
    shifter.init(N, R);
    auto in = harmonic(R, 170.0, 11, 0.25, 24 * N);
    const auto quiet = noise(1e-5, 12 * N);
    in.insert(in.end(), quiet.begin(), quiet.end());
    std::vector<float> out(in.size());
    std::vector<float> block(N);
    int lastVoicedBlock = -1;
    for (int b = 0; b < 36; ++b) {
        std::copy(in.begin() + b * N, in.begin() + (b + 1) * N, block.begin());
        shifter.process(block.data(), block.data(), 1.3f);
        std::copy(block.begin(), block.end(), out.begin() + b * N);
        if (shifter.lastBlockVoiced())
            lastVoicedBlock = b;
    }
    ASSERT_GE(lastVoicedBlock, 20) << "the voice is voiced";
    ASSERT_LE(lastVoicedBlock, 25) << "the quiet part is not";
    for (size_t i = size_t(lastVoicedBlock + 2) * N; i < in.size(); ++i)
        ASSERT_EQ(out[i], in[i - N]) << i;
    // The cross-fade block holds no jump beyond what the voice itself has.
    float largestStep = 0.0f;
    for (size_t i = size_t(lastVoicedBlock) * N; i < size_t(lastVoicedBlock + 2) * N; ++i)
        largestStep = std::max(largestStep, std::fabs(out[i] - out[i - 1]));
    EXPECT_LT(largestStep, 0.2f);
}

TEST(TimeShifter, MaxPeriodFollowsTheLowestUsablePitch)
{
    TimePitchShifter shifter;
    shifter.init(1024, 44100);
    EXPECT_EQ(shifter.maxPeriodSamples(), 917);
    shifter.init(256, 11025);
    EXPECT_EQ(shifter.maxPeriodSamples(), 229);
}

// With a steady period the synthesis marks fall on the analysis marks and
// neighbouring grain halves sum to one, so factor 1 gives the input back.
TEST(TimeShifter, FactorOneReconstructsASteadyVoice)
{
    const int N = 256, R = 11025;
    TimePitchShifter shifter;
    shifter.init(N, R);
    const auto in = harmonic(R, R / 75.0, 11, 0.25, 40 * N);
    const auto out = runBlocks(shifter, in, N, 1.0f);
    EXPECT_TRUE(shifter.lastBlockVoiced());
    EXPECT_NEAR(shifter.lastPeriod(), 75, 1);
    double worst = 0.0;
    for (size_t i = 4 * N; i < in.size(); ++i)
        worst = std::max(worst, double(std::fabs(out[i] - in[i - N])));
    EXPECT_LT(worst, 1e-4);
}

class TimeShifterFactor : public ::testing::TestWithParam<float> {};

TEST_P(TimeShifterFactor, MovesTheFundamentalOfA150HzVoice)
{
    const float f = GetParam();
    const int N = 256, R = 11025;
    TimePitchShifter shifter;
    shifter.init(N, R);
    const auto in = harmonic(R, 150.0, 11, 0.25, 86 * N); // 2 s
    const auto out = runBlocks(shifter, in, N, f);
    EXPECT_TRUE(shifter.lastBlockVoiced());
    EXPECT_NEAR(shifter.lastPeriod(), R / 150.0, 1.0);

    const int from = 20 * N;
    const int length = int(out.size()) - from;
    const double expected = 150.0 * f;
    const double found = lowestStrongPeak(out.data() + from, length, R, 40.0, 700.0, 0.5, 0.1);
    EXPECT_NEAR(found, expected, expected * 0.02);
    // Not merely a comb that happens to include the target: the old
    // fundamental is gone when the new one is not one of its multiples.
    if (f < 1.0f) {
        const double atTarget = magnitudeAt(out.data() + from, length, R, found);
        EXPECT_GT(atTarget, 0.1 * magnitudeAt(out.data() + from, length, R, 150.0));
    }
}

INSTANTIATE_TEST_SUITE_P(Factors, TimeShifterFactor, ::testing::Values(0.5f, 0.75f, 1.5f, 2.0f));

// A high voice raised at a low rate has output periods of a fractional
// number of samples (18.5 for a 298 Hz voice an octave up at 11025 Hz).
// Grains laid at whole samples make the pulses alternate 18 and 19 samples
// apart: the output then repeats only every two or four pulses, and the
// pitch heard (and measured) wavers between the target and the octave
// below. Read at their exact positions, the pulses stay evenly spaced and
// nothing sounds between the output's harmonics.
struct HighVoiceCase {
    int sampleRate;
    int blockSize;
    double inputPeriod; // samples
    float factor;
};

void PrintTo(const HighVoiceCase& c, std::ostream* os)
{
    *os << c.sampleRate << "Hz_N" << c.blockSize << "_period" << c.inputPeriod << "_x" << c.factor;
}

class RaisedHighVoice : public ::testing::TestWithParam<HighVoiceCase> {};

TEST_P(RaisedHighVoice, LeavesNothingBetweenTheOutputHarmonics)
{
    const auto c = GetParam();
    const int N = c.blockSize, R = c.sampleRate;
    TimePitchShifter shifter;
    shifter.init(N, R);
    const double f0 = R / c.inputPeriod;
    const int blocks = (2 * R) / N;
    const auto in = harmonic(R, f0, 9, 0.25, blocks * N);
    const auto out = runBlocks(shifter, in, N, c.factor);
    ASSERT_TRUE(shifter.lastBlockVoiced());

    const int from = int(out.size()) / 4;
    const int length = int(out.size()) - from;
    const double target = f0 * c.factor;
    double harmonics = 0.0, between = 0.0;
    for (int k = 0; (k + 1) * target < 0.45 * R; ++k) {
        harmonics += magnitudeAt(out.data() + from, length, R, (k + 1) * target);
        for (double q : { 0.25, 0.5, 0.75 })
            between += magnitudeAt(out.data() + from, length, R, (k + q) * target);
    }
    EXPECT_LT(between, 0.1 * harmonics) << "between/harmonics " << between / harmonics;
}

INSTANTIATE_TEST_SUITE_P(LowRates, RaisedHighVoice,
                         ::testing::Values(HighVoiceCase{ 11025, 256, 37.0, 2.0f },
                                           HighVoiceCase{ 11025, 256, 37.5, 2.0f },
                                           HighVoiceCase{ 22050, 512, 75.5, 2.0f }));

} // namespace
