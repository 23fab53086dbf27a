#include "FreqPitchShifter.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

using namespace testsignals;

namespace {

class FreqShifterBlock : public ::testing::TestWithParam<int> {};

// The latency is one frame, of 40 to 48 ms whatever the block size: long
// enough to keep a low voice's harmonics apart, no longer.
TEST_P(FreqShifterBlock, AnImpulseComesOutOneFrameLate)
{
    const int N = GetParam();
    for (int rate : { 11025, 22050, 32000, 44100, 48000 }) {
        FreqPitchShifter shifter;
        shifter.init(N, rate);
        const int F = shifter.latencySamples();
        EXPECT_EQ(F, FreqPitchShifter::frameLength(rate));
        EXPECT_GE(F, 0.040 * rate);
        EXPECT_LE(F, 0.0485 * rate) << "no longer than the quality needs";
        std::vector<float> in(4 * F, 0.0f);
        const int at = N + 37;
        in[at] = 0.5f;
        const auto out = runBlocks(shifter, in, N, 1.0f);
        const auto peak = std::max_element(out.begin(), out.end(),
                                           [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        EXPECT_EQ(peak - out.begin(), at + F) << rate;
        EXPECT_GT(*peak, 0.2f) << rate;
    }
}

TEST_P(FreqShifterBlock, FirstHopAfterResetIsSilent)
{
    const int N = GetParam();
    const int S = FreqPitchShifter::frameLength(44100) / 4;
    FreqPitchShifter shifter;
    shifter.init(N, 44100);
    const auto loud = sine(44100, 440.0, 0.5, 6 * N);
    runBlocks(shifter, loud, N, 1.3f);
    shifter.reset();
    std::vector<float> block(N);
    for (int at = 0; at < S; at += N) {
        std::copy(loud.begin() + at, loud.begin() + at + N, block.begin());
        shifter.process(block.data(), block.data(), 1.3f);
        for (int i = 0; i < N && at + i < S; ++i)
            ASSERT_EQ(block[i], 0.0f) << at + i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FreqShifterBlock, ::testing::Values(128, 256, 512, 1024));

// The overlap-add gain allows for the four overlapping windows, so what goes
// in comes out at the same level: a tone, and a tone riding on the constant
// offset some microphones deliver (the transform's lowest bin).
TEST(FreqShifter, FactorOneGivesTheSignalBackOneFrameLate)
{
    for (float offset : { 0.0f, 0.1f }) {
        // 22050 Hz: the frame fills the transform; 32000 Hz: zeros follow it.
        for (int R : { 22050, 32000 }) {
            const int N = 512;
            FreqPitchShifter shifter;
            shifter.init(N, R);
            const int F = shifter.latencySamples();
            auto in = sine(R, 861.3, 0.2, 20 * N);
            for (float& x : in)
                x += offset;
            const auto out = runBlocks(shifter, in, N, 1.0f);
            for (size_t i = 3 * F; i < out.size(); ++i)
                ASSERT_NEAR(out[i], in[i - F], 2e-3) << R << " Hz, offset " << offset << ", sample " << i;
        }
    }
}

// The synthesis phase of a high bin grows by about a thousand radians per
// frame; after a minute a float accumulator could no longer resolve it.
TEST(FreqShifter, AHighToneStaysCleanAfterAMinute)
{
    const int N = 1024, R = 44100;
    FreqPitchShifter shifter;
    shifter.init(N, R);
    const double frequency = 697 * double(R) / (2 * N); // a bin centre near 15 kHz
    const int length = 60 * R / N * N;
    const auto in = sine(R, frequency, 0.2, length);
    const auto out = runBlocks(shifter, in, N, 1.0f);
    double worst = 0.0;
    for (int i = length - 4 * N; i < length; ++i)
        worst = std::max(worst, double(std::fabs(out[i] - in[i - 2 * N])));
    EXPECT_LT(worst, 5e-3);
}

struct ShiftCase {
    float factor;
    double input;
    double expected;
};

void PrintTo(const ShiftCase& c, std::ostream* os) { *os << c.input << "Hz_times_" << c.factor; }

class FreqShifterFactor : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(FreqShifterFactor, MovesASineByTheFactor)
{
    const auto c = GetParam();
    const int N = 1024, R = 44100;
    FreqPitchShifter shifter;
    shifter.init(N, R);
    const auto in = sine(R, c.input, 0.3, 40 * N);
    const auto out = runBlocks(shifter, in, N, c.factor);
    const int from = 8 * N;
    const double found = strongestFrequency(out.data() + from, int(out.size()) - from, R, 50.0, 4000.0, 1.0);
    EXPECT_NEAR(found, c.expected, 3.0);
}

INSTANTIATE_TEST_SUITE_P(Factors, FreqShifterFactor,
                         ::testing::Values(ShiftCase{ 2.0f, 500.0, 1000.0 }, ShiftCase{ 0.5f, 800.0, 400.0 },
                                           ShiftCase{ 1.26f, 700.0, 882.0 }));

} // namespace
