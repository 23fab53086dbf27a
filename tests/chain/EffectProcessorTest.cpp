#include "ChainTestFiles.h"
#include "EffectProcessor.h"
#include "SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Runs a whole signal through the processor block by block, the way the
// engine's callback does (separate input and output buffers).
std::vector<float> runChain(EffectProcessor& fx, const std::vector<float>& signal, bool bypass)
{
    const int n = fx.blockSize();
    std::vector<float> out(signal.size(), 0.0f);
    std::vector<float> in(n);
    for (std::size_t start = 0; start + n <= signal.size(); start += n) {
        std::copy(signal.begin() + start, signal.begin() + start + n, in.begin());
        fx.process(in.data(), out.data() + start, bypass);
    }
    return out;
}

std::vector<float> noise(std::size_t length, float amplitude, unsigned seed = 7)
{
    return chaintest::uniformNoise(length, amplitude, seed);
}

// A steady vowel-like tone: 150 Hz with a few harmonics.
std::vector<float> voiced(std::size_t length, int rate)
{
    std::vector<float> v(length);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = double(i) / rate;
        v[i] = float(0.3 * std::sin(2 * kPi * 150 * t) + 0.15 * std::sin(2 * kPi * 300 * t)
                     + 0.08 * std::sin(2 * kPi * 450 * t));
    }
    return v;
}

// Each output sample must be the input sample exactly `lag` earlier (silence before).
void expectDelayedCopy(const std::vector<float>& in, const std::vector<float>& out, int lag)
{
    for (std::size_t k = 0; k < out.size(); ++k) {
        const float expected = k >= std::size_t(lag) ? in[k - lag] : 0.0f;
        ASSERT_EQ(out[k], expected) << "sample " << k << ", lag " << lag;
    }
}

constexpr PitchAlgorithm kTime = PitchAlgorithm::TimeDomain;
constexpr PitchAlgorithm kFrequency = PitchAlgorithm::FrequencyDomain;

const char* nameOf(PitchAlgorithm algorithm) { return algorithm == kFrequency ? "frequency" : "time"; }

EffectProcessor& configure(EffectProcessor& fx, PitchAlgorithm algorithm, int requested, int rate)
{
    fx.setRequestedBlockSize(requested);
    fx.setSampleRate(rate);
    fx.setAlgorithm(algorithm);
    return fx;
}

// ------------------------------------------------------------ block size

struct BlockCase {
    PitchAlgorithm algorithm;
    int requested;
    int rate;
    int block;
    int latency;
};

void PrintTo(const BlockCase& c, std::ostream* os)
{
    *os << nameOf(c.algorithm) << " domain, buffer " << c.requested << ", " << c.rate << " Hz";
}

class BlockSizeRule : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockSizeRule, ChoosesNAndAShifterWithThatLatency)
{
    const BlockCase& c = GetParam();
    EffectProcessor fx;
    configure(fx, c.algorithm, c.requested, c.rate);
    EXPECT_EQ(fx.blockSize(), c.block);
    EXPECT_EQ(fx.algorithm(), c.algorithm);
    ASSERT_TRUE(fx.hasShifter());
    EXPECT_EQ(fx.latencySamples(), c.latency);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, BlockSizeRule,
    // Time domain: N from the rate alone, latency N. Frequency domain: one
    // frame, from the rate alone (43-48 ms), so the bins stay narrow enough
    // for a low voice lowered an octave whatever the buffer.
    ::testing::Values(BlockCase{kTime, 128, 11025, 256, 256}, BlockCase{kTime, 256, 11025, 256, 256},
                      BlockCase{kTime, 512, 11025, 256, 256}, BlockCase{kTime, 1024, 11025, 256, 256},
                      BlockCase{kTime, 128, 8000, 256, 256}, BlockCase{kTime, 128, 22050, 512, 512},
                      BlockCase{kTime, 1024, 22050, 512, 512}, BlockCase{kTime, 256, 32000, 1024, 1024},
                      BlockCase{kTime, 512, 44100, 1024, 1024}, BlockCase{kTime, 128, 48000, 1024, 1024},
                      BlockCase{kFrequency, 128, 11025, 128, 512}, BlockCase{kFrequency, 1024, 11025, 1024, 512},
                      BlockCase{kFrequency, 128, 22050, 256, 1024}, BlockCase{kFrequency, 1024, 22050, 1024, 1024},
                      BlockCase{kFrequency, 256, 32000, 256, 1536}, BlockCase{kFrequency, 128, 44100, 256, 2048},
                      BlockCase{kFrequency, 512, 44100, 512, 2048}, BlockCase{kFrequency, 1024, 44100, 1024, 2048},
                      BlockCase{kFrequency, 128, 48000, 256, 2048}));

TEST(EffectProcessor, TimeDomainBelow8000HzGivesTheDelayAlone)
{
    EffectProcessor fx;
    configure(fx, kFrequency, 256, 11025);  // N 256
    configure(fx, kTime, 1024, 7000);
    EXPECT_FALSE(fx.hasShifter());
    EXPECT_EQ(fx.algorithm(), kTime);
    EXPECT_EQ(fx.blockSize(), 256);  // keeps the previous block size
    EXPECT_EQ(fx.latencySamples(), 0);
    fx.setDelay(100.0f);  // 420 samples at 7000 Hz
    fx.reset();
    const std::vector<float> in = noise(256 * 8, 0.9f);
    expectDelayedCopy(in, runChain(fx, in, false), 420);
}

// A number cast into the enumeration from outside its two values.
TEST(EffectProcessor, UnknownAlgorithmRemovesTheShifterButKeepsWorking)
{
    EffectProcessor fx;
    configure(fx, kFrequency, 512, 22050);
    fx.setAlgorithm(static_cast<PitchAlgorithm>(5));
    EXPECT_FALSE(fx.hasShifter());
    EXPECT_EQ(fx.algorithm(), kFrequency);
    fx.reset();
    const std::vector<float> in = noise(512 * 4, 0.5f);
    expectDelayedCopy(in, runChain(fx, in, false), 0);
}

TEST(EffectProcessor, NoUsableBlockSizeLeavesNoShifterAndTouchesNothing)
{
    EffectProcessor fx;
    configure(fx, kFrequency, 0, 22050);
    EXPECT_EQ(fx.blockSize(), 0);  // the engine reports this as an unusable chain
    EXPECT_FALSE(fx.hasShifter());
    fx.reset();
    float in[4] = {1, 2, 3, 4}, out[4] = {9, 9, 9, 9};
    fx.process(in, out, true);
    EXPECT_EQ(out[0], 9.0f);
}

TEST(EffectProcessor, RequestedBlockAboveTheLargestIsHeldAt1024)
{
    EffectProcessor fx;
    configure(fx, kFrequency, 4096, 44100);  // a driver's write-back must not size the chain beyond its tables
    EXPECT_EQ(fx.blockSize(), 1024);
    fx.reset();
    std::vector<float> in(1024, 0.1f), out(1024);
    fx.process(in.data(), out.data(), false);
}

// ------------------------------------------------------------ parameters

// The delay is kept in ms and applied at the rate the chain is set up for
// (how ms become samples is DelaySetting's, tested with it).
TEST(EffectProcessor, DelaySetBeforeTheRateFollowsTheNewRate)
{
    EffectProcessor fx;
    configure(fx, kFrequency, 512, 44100);
    fx.setDelay(200.0f);
    EXPECT_EQ(fx.delaySamples(), 7056);
    const std::pair<int, int> rates[] = {{11025, 1764}, {32000, 5120}, {22050, 3528}};
    for (const auto& [rate, samples] : rates) {
        configure(fx, kTime, 512, rate);
        EXPECT_EQ(fx.delaySamples(), samples) << rate << " Hz";
    }
    fx.setCompensation(true, 1000);
    EXPECT_EQ(fx.delaySamples(), 4410 - 1000) << "compensated: the delay at the ear less the chain";
    EXPECT_DOUBLE_EQ(fx.reachableMinimumMs(), 1000 * 1000.0 / 22050);
    fx.setDelayRange(60.0f, 200.0f);
    fx.setCompensation(false, 1000);
    EXPECT_EQ(fx.delaySamples(), 3087) << "(200 - 60) ms";
}

TEST(EffectProcessor, PitchValueBecomesOctaveFactor)
{
    EffectProcessor fx;
    const std::pair<int, float> cases[] = {{-100, 0.5f}, {0, 1.0f}, {100, 2.0f}, {50, 1.4142135f}};
    for (const auto& [value, factor] : cases) {
        fx.setPitch(value);
        EXPECT_FLOAT_EQ(fx.pitchFactor(), factor) << value;
    }
}

// ------------------------------------------------------------ the ring

class RingDelay : public ::testing::TestWithParam<float> {};

// Bypass keeps the delay exactly and drops the pitch change, the shifter's
// latency and its 0.85 output limit.
TEST_P(RingDelay, BypassGivesTheInputDelayedToTheSample)
{
    EffectProcessor fx;
    configure(fx, kTime, 512, 44100);  // N 1024
    fx.setPitch(100);
    fx.setDelay(GetParam());
    fx.reset();
    const std::vector<float> in = noise(1024 * 12, 0.99f);
    expectDelayedCopy(in, runChain(fx, in, true), fx.delaySamples());
}

INSTANTIATE_TEST_SUITE_P(Delays, RingDelay, ::testing::Values(40.0f, 41.0f, 63.2f, 200.0f));

TEST(EffectProcessor, ShifterLatencyAddsToTheDelay)
{
    // A very quiet signal is unvoiced: the time-domain shifter passes it
    // through one block late, so the chain lags by delay + N exactly.
    EffectProcessor fx;
    configure(fx, kTime, 256, 22050);  // N 512
    fx.setPitch(60);
    fx.setDelay(57.0f);  // 375 samples
    fx.reset();
    const std::vector<float> in = noise(512 * 10, 1e-5f);
    expectDelayedCopy(in, runChain(fx, in, false), fx.delaySamples() + 512);
}

TEST(EffectProcessor, WorksInPlaceWithAndWithoutBypass)
{
    const std::vector<float> in = voiced(1024 * 6, 22050);
    for (bool bypass : {false, true}) {
        EffectProcessor a, b;
        for (EffectProcessor* fx : {&a, &b}) {
            configure(*fx, kTime, 1024, 22050);
            fx->setPitch(40);
            fx->setDelay(80.0f);
            fx->reset();
        }
        const std::vector<float> separate = runChain(a, in, bypass);
        std::vector<float> inPlace = in;
        for (std::size_t s = 0; s < inPlace.size(); s += std::size_t(b.blockSize()))
            b.process(inPlace.data() + s, inPlace.data() + s, bypass);
        EXPECT_EQ(inPlace, separate) << "bypass " << bypass;
    }
}

TEST(EffectProcessor, PassThroughIgnoresTheDelayAndLeavesTheRingAlone)
{
    EffectProcessor fx;
    configure(fx, kFrequency, 512, 44100);
    fx.setDelay(200.0f);
    fx.setPitch(100);
    fx.reset();
    fx.setPassThrough(true);
    const std::vector<float> file = noise(512 * 4, 0.99f, 3);
    EXPECT_EQ(runChain(fx, file, false), file);

    // Back to the live chain: the ring never saw the played blocks.
    fx.setPassThrough(false);
    const std::vector<float> live = noise(512 * 4, 0.5f, 4);
    const std::vector<float> out = runChain(fx, live, true);
    expectDelayedCopy(live, out, 7056);
}

// A missed device cycle takes 128 samples out of a man's vowel; the engine
// reports it as it happens, and the shifter must hear of it when the break
// comes out of the delay line 100 ms later. Lowered an octave, the voice is
// back at half its pitch within 100 ms of that, not left at the spoken pitch
// for the rest of the vowel.
TEST(EffectProcessor, AReportedBreakIsMendedWhenItComesOutOfTheDelay)
{
    constexpr int rate = 44100, missing = 128;
    constexpr double f0 = 95.0;
    EffectProcessor fx;
    configure(fx, kTime, 128, rate);  // N 1024
    fx.setDelayRange(40.0f, 200.0f);
    fx.setDelay(140.0f);              // 100 ms in the ring
    fx.setPitch(-100);
    fx.reset();
    const int n = fx.blockSize();
    std::vector<float> in = tvtest::harmonicTone(rate, f0, 3.0, 40, 0.4f);
    const int cut = int(1.18 * rate);
    in.erase(in.begin() + cut, in.begin() + cut + missing);

    std::vector<float> out(in.size(), 0.0f), block(std::size_t(n), 0.0f);
    for (int start = 0; start + n <= int(in.size()); start += n) {
        if (start <= cut && cut < start + n)
            fx.noteInputBreak(cut - start);
        std::copy(in.begin() + start, in.begin() + start + n, block.begin());
        fx.process(block.data(), out.data() + start, false);
    }

    const int lag = fx.delaySamples() + fx.latencySamples();
    const int window = 4096, hop = 512;
    const int first = cut + lag + rate / 10, last = std::min(int(out.size()) - window, first + rate / 2);
    int measured = 0, right = 0;
    for (int at = first; at <= last; at += hop, ++measured) {
        const double outF0 = tvtest::fundamentalHz(out.data() + at, window, rate, 30.0, 400.0);
        if (std::fabs(outF0 / (0.5 * f0) - 1.0) < 0.03)
            ++right;
    }
    ASSERT_GE(measured, 20);
    EXPECT_GE(double(right) / measured, 0.9) << right << " of " << measured << " windows at half the pitch";
}

// ------------------------------------------------------------ reset

class ResetState : public ::testing::TestWithParam<PitchAlgorithm> {};

// After a reset the chain sounds exactly like a new one: nothing of the last
// run is left in the ring or the shifter. A second reset changes nothing.
TEST_P(ResetState, ResetChainSoundsLikeAFreshOne)
{
    const PitchAlgorithm algorithm = GetParam();
    const std::vector<float> first = voiced(1024 * 8, 22050);
    std::vector<float> second = noise(1024 * 8, 0.2f);
    for (std::size_t i = 0; i < second.size(); ++i)
        second[i] += first[(i * 3) % first.size()];

    EffectProcessor fresh;
    configure(fresh, algorithm, 512, 22050);
    fresh.setPitch(-30);
    fresh.setDelay(90.0f);
    fresh.reset();
    const std::vector<float> expected = runChain(fresh, second, false);

    EffectProcessor used;
    configure(used, algorithm, 512, 22050);
    used.setPitch(-30);
    used.setDelay(90.0f);
    used.reset();
    runChain(used, first, false);
    runChain(used, first, true);
    used.reset();
    used.reset();
    EXPECT_EQ(runChain(used, second, false), expected);
}

INSTANTIATE_TEST_SUITE_P(Algorithms, ResetState, ::testing::Values(kTime, kFrequency),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

}  // namespace
