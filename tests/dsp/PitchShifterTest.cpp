// What the chain relies on from either pitch shifter, checked on both: the
// factor is held to the octave range, the output to the limit, reset forgets
// a run, and a block size the shifter cannot serve ends the process with a
// message rather than running with broken tables.
#include "FreqPitchShifter.h"
#include "TestSignals.h"
#include "TimePitchShifter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace testsignals;

namespace {

template <typename Shifter>
struct Unserved;

template <>
struct Unserved<TimePitchShifter> {
    static constexpr const char* kName = "TimePitchShifter";
    // Beyond the largest block the period tables hold, and not a power of two.
    static std::vector<std::pair<int, int>> blockSizesAndRates() { return {{2048, 44100}, {300, 22050}}; }
};

template <>
struct Unserved<FreqPitchShifter> {
    static constexpr const char* kName = "FreqPitchShifter";
    // Not a power of two: blocks could not add up to whole hops.
    static std::vector<std::pair<int, int>> blockSizesAndRates() { return {{300, 22050}}; }
};

using BothShifters = ::testing::Types<TimePitchShifter, FreqPitchShifter>;

template <typename Shifter>
class EitherShifter : public ::testing::Test {
protected:
    static std::unique_ptr<Shifter> made(int blockSize, int sampleRate)
    {
        auto shifter = std::make_unique<Shifter>();
        shifter->init(blockSize, sampleRate);
        return shifter;
    }
};

TYPED_TEST_SUITE(EitherShifter, BothShifters);

// A factor beyond the octave range sounds exactly like the range's edge, at
// either end; factors no shifter can use (zero, negative, NaN) still give
// output within the limit.
TYPED_TEST(EitherShifter, FactorsOutsideTheOctaveRangeAreLimited)
{
    struct Case {
        double f0, amplitude;
        int blocks;
        float edge, beyond;
    };
    const int N = 256, R = 11025;
    for (const Case c : {Case{150.0, 0.25, 20, 0.5f, 0.1f}, Case{140.0, 0.3, 16, 2.0f, 7.0f}}) {
        const auto in = harmonic(R, c.f0, 11, c.amplitude, c.blocks * N);
        auto atEdge = this->made(N, R);
        auto outside = this->made(N, R);
        EXPECT_EQ(runBlocks(*outside, in, N, c.beyond), runBlocks(*atEdge, in, N, c.edge)) << "factor " << c.beyond;
        for (float bad : {0.0f, -1.0f, std::nanf("")}) {
            auto shifter = this->made(N, R);
            for (float v : runBlocks(*shifter, in, N, bad))
                ASSERT_TRUE(std::fabs(v) <= 0.85f) << "factor " << bad;
        }
    }
}

// A loud voice and louder noise reach the limit and never pass it.
TYPED_TEST(EitherShifter, OutputNeverExceedsTheLimit)
{
    struct Case {
        int blockSize, sampleRate;
        double f0, voiceAmplitude;
        int voiceBlocks;
        double noiseAmplitude;
    };
    for (const Case c : {Case{512, 22050, 130.0, 1.2, 30, 3.0}, Case{256, 11025, 140.0, 1.5, 20, 2.0}}) {
        const int N = c.blockSize;
        for (float f : {0.5f, 1.0f, 2.0f}) {
            auto shifter = this->made(N, c.sampleRate);
            auto in = harmonic(c.sampleRate, c.f0, 11, c.voiceAmplitude, c.voiceBlocks * N);
            const auto loudNoise = noise(c.noiseAmplitude, 10 * N);
            in.insert(in.end(), loudNoise.begin(), loudNoise.end());
            float peak = 0.0f;
            for (float v : runBlocks(*shifter, in, N, f))
                peak = std::max(peak, std::fabs(v));
            EXPECT_LE(peak, 0.85f) << N << " frames, factor " << f;
            EXPECT_EQ(peak, 0.85f) << N << " frames, factor " << f << ": a loud input reaches the limit";
        }
    }
}

// reset must forget everything a run left behind: a reset shifter and a new
// one give the same output, with input and output in separate buffers too.
TYPED_TEST(EitherShifter, ResetGivesTheStateOfAFreshShifter)
{
    const int N = 512, R = 22050;
    auto voice = harmonic(R, 180.0, 9, 0.3, 12 * N);
    const auto hiss = noise(0.05, 12 * N);
    for (size_t i = 0; i < voice.size(); ++i)
        voice[i] += hiss[i];

    auto used = this->made(N, R);
    runBlocks(*used, voice, N, 1.4f);
    used->reset();

    auto fresh = this->made(N, R);
    const auto expected = runBlocks(*fresh, voice, N, 0.8f);

    std::vector<float> out(N);
    for (int b = 0; b < 12; ++b) {
        used->process(voice.data() + b * N, out.data(), 0.8f);
        for (int i = 0; i < N; ++i)
            ASSERT_EQ(out[i], expected[b * N + i]) << "block " << b << " sample " << i;
    }
}

template <typename Shifter>
class EitherShifterDeathTest : public ::testing::Test {};

TYPED_TEST_SUITE(EitherShifterDeathTest, BothShifters);

TYPED_TEST(EitherShifterDeathTest, BlockSizesItCannotServeEndTheProcess)
{
    for (const auto& [blockSize, sampleRate] : Unserved<TypeParam>::blockSizesAndRates()) {
        TypeParam shifter;
        const std::string message =
            std::string("^ERROR: ") + Unserved<TypeParam>::kName + "::init:" + std::to_string(blockSize) + "\n$";
        EXPECT_EXIT(shifter.init(blockSize, sampleRate), ::testing::ExitedWithCode(1), message);
    }
}

} // namespace
