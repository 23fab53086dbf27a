// A man's voice at the rates most devices run: both shifters must move it a
// whole octave either way, also when the microphone delivers only the band
// below 4 kHz. The output's f0 is measured block by block with an estimator
// of this test's own, independent of the shifters' analysis.

#include "FreqPitchShifter.h"
#include "TestSignals.h"
#include "TestWavFiles.h"
#include "TimePitchShifter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

using namespace testsignals;

namespace {

constexpr double kPi = 3.14159265358979323846;

// How the voice's f0 moves: a slow 3 % vibrato, or not at all.
struct Intonation {
    double depth = 0.03;
    double rateHz = 2.5;
};
constexpr Intonation kVibrato{};
constexpr Intonation kSteady{ 0.0, 0.0 };

// How strong a vowel's harmonic h at fh Hz is: two formants at 600 and
// 1400 Hz over a floor, on a source that falls with the harmonic number.
double vowelHarmonicWeight(int h, double fh)
{
    const double formants = 1.0 / (1.0 + std::pow((fh - 600.0) / 150.0, 2))
                            + 0.5 / (1.0 + std::pow((fh - 1400.0) / 200.0, 2)) + 0.05;
    return formants / std::sqrt(double(h));
}

// A sustained vowel: harmonics of f0 (moving as intonation says) shaped by
// two formants at 600 and 1400 Hz, so the fundamental is weaker than its
// neighbours as in a real low voice; harmonics up to topHz.
std::vector<float> lowVowel(int rate, double f0, double topHz, double seconds, Intonation intonation = kVibrato)
{
    std::vector<float> x(std::size_t(seconds * rate));
    double phase = 0.0;
    for (std::size_t n = 0; n < x.size(); ++n) {
        const double t = double(n) / rate;
        const double f = f0 * (1.0 + intonation.depth * std::sin(2.0 * kPi * intonation.rateHz * t));
        phase += 2.0 * kPi * f / rate;
        double v = 0.0;
        for (int h = 1; h * f < topHz; ++h) {
            v += vowelHarmonicWeight(h, h * f) * std::sin(h * phase);
        }
        x[n] = float(0.1 * v);
    }
    return x;
}

// f0 of a window by normalised autocorrelation: the shortest lag whose value
// reaches 90 % of the best one between 30 and 500 Hz; 0 when nothing
// reaches 0.5.
double autocorrelationF0(const float* x, int length, int rate)
{
    const int minLag = rate / 500, maxLag = std::min(rate / 30, length / 2);
    std::vector<double> value(maxLag + 2, 0.0);
    double best = 0.0;
    for (int lag = minLag; lag <= maxLag + 1; ++lag) {
        double r = 0.0, e = 0.0;
        for (int j = 0; j + lag < length; ++j) {
            r += double(x[j]) * x[j + lag];
            e += double(x[j]) * x[j] + double(x[j + lag]) * x[j + lag];
        }
        value[lag] = e > 0.0 ? 2.0 * r / e : 0.0;
        if (lag <= maxLag)
            best = std::max(best, value[lag]);
    }
    if (best < 0.5)
        return 0.0;
    for (int lag = minLag + 1; lag <= maxLag; ++lag)
        if (value[lag] >= 0.9 * best && value[lag] >= value[lag - 1] && value[lag] >= value[lag + 1])
            return double(rate) / lag;
    return 0.0;
}

struct LowVoiceCase {
    int algorithm;  // 0 time, 1 frequency
    int rate;
    double topHz;   // highest harmonic: full band or a 4 kHz microphone
    double f0;
    float factor;
};

void PrintTo(const LowVoiceCase& c, std::ostream* os)
{
    *os << (c.algorithm == 0 ? "time" : "frequency") << "_" << c.rate << "Hz_top" << c.topHz << "_f0_" << c.f0
        << "_x" << c.factor;
}

class LowVoice : public ::testing::TestWithParam<LowVoiceCase> {};

TEST_P(LowVoice, IsShiftedByTheFactorOnMostBlocks)
{
    const LowVoiceCase& c = GetParam();
    // The block sizes the effect chain gives a 128-frame buffer.
    std::unique_ptr<PitchShifter> shifter;
    int N = 0;
    if (c.algorithm == 0) {
        shifter = std::make_unique<TimePitchShifter>();
        N = 1024;
    } else {
        shifter = std::make_unique<FreqPitchShifter>();
        N = 256;
    }
    shifter->init(N, c.rate);
    const auto in = lowVowel(c.rate, c.f0, std::min(c.topHz, 0.45 * c.rate), 2.5);
    const int blocks = int(in.size()) / N;
    std::vector<float> out(std::size_t(blocks) * N);
    std::vector<float> block(N);
    for (int b = 0; b < blocks; ++b) {
        std::copy(in.begin() + b * N, in.begin() + (b + 1) * N, block.begin());
        shifter->process(block.data(), block.data(), c.factor);
        std::copy(block.begin(), block.end(), out.begin() + b * N);
    }

    // The input's own f0 moves with the vibrato; each output window is
    // compared with the input window one latency earlier.
    const int window = 4096, hop = 1024;
    const int latency = shifter->latencySamples();
    // Windows the estimator finds periodic in both: most must hold the
    // shifted f0 (an unshifted voice fails here); and most windows must come
    // out periodic at all (a shifter that garbles the voice fails there).
    // An octave down, PSOLA's 40 Hz grains drift with the vibrato more than
    // the estimator's clarity test allows in some windows, hence "most".
    int measured = 0, periodic = 0, right = 0;
    for (int at = c.rate / 2; at + window <= int(out.size()); at += hop) {
        const double inF0 = autocorrelationF0(in.data() + at - latency, window, c.rate);
        const double outF0 = autocorrelationF0(out.data() + at, window, c.rate);
        if (inF0 <= 0.0)
            continue;
        ++measured;
        if (outF0 <= 0.0)
            continue;
        ++periodic;
        if (std::fabs(outF0 / (inF0 * c.factor) - 1.0) < 0.03)
            ++right;
    }
    ASSERT_GE(measured, 10);
    EXPECT_GE(double(periodic) / measured, 0.55) << periodic << " of " << measured << " windows periodic";
    EXPECT_GE(double(right) / std::max(1, periodic), 0.9) << right << " of " << periodic << " windows";
}

std::vector<LowVoiceCase> lowVoiceCases()
{
    std::vector<LowVoiceCase> cases;
    for (int algorithm : { 0, 1 })
        for (int rate : { 44100, 32000 })
            for (double top : { 20000.0, 4000.0 })
                for (double f0 : { 80.0, 120.0 })
                    for (float factor : { 0.5f, 2.0f })
                        cases.push_back({ algorithm, rate, top, f0, factor });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(BothShifters, LowVoice, ::testing::ValuesIn(lowVoiceCases()));

// What the volume control says is what comes out: a shifted voice keeps its
// level within 1 dB.
TEST_P(LowVoice, KeepsItsLevel)
{
    const LowVoiceCase& c = GetParam();
    std::unique_ptr<PitchShifter> shifter;
    const int N = c.algorithm == 0 ? 1024 : 256;
    if (c.algorithm == 0)
        shifter = std::make_unique<TimePitchShifter>();
    else
        shifter = std::make_unique<FreqPitchShifter>();
    shifter->init(N, c.rate);
    const auto in = lowVowel(c.rate, c.f0, std::min(c.topHz, 0.45 * c.rate), 2.5);
    const int blocks = int(in.size()) / N;
    std::vector<float> block(N);
    double inEnergy = 0.0, outEnergy = 0.0;
    for (int b = 0; b < blocks; ++b) {
        std::copy(in.begin() + b * N, in.begin() + (b + 1) * N, block.begin());
        shifter->process(block.data(), block.data(), c.factor);
        if ((b + 1) * N < c.rate / 2)
            continue;
        for (int i = 0; i < N; ++i) {
            inEnergy += double(in[b * N + i]) * in[b * N + i];
            outEnergy += double(block[i]) * block[i];
        }
    }
    EXPECT_NEAR(10.0 * std::log10(outEnergy / inEnergy), 0.0, 1.0);
}

// The deepest men's voices an octave down in the phase vocoder: their
// harmonics, 32-36 Hz apart, land less than two bins apart, and the bins
// each harmonic brings along overlap its neighbours'. Every harmonic that
// went in must come out (within 8 dB of the input harmonic it came from),
// not be drowned by a stronger neighbour's bins; the old overlap rule lost
// some by 14-32 dB, and a voice missing harmonics reads as rough and
// wandering in pitch.
struct DeepVoiceCase {
    int rate;
    double f0;
};

void PrintTo(const DeepVoiceCase& c, std::ostream* os) { *os << c.rate << "Hz_f0_" << c.f0; }

class LoweredDeepVoice : public ::testing::TestWithParam<DeepVoiceCase> {};

TEST_P(LoweredDeepVoice, KeepsEveryHarmonic)
{
    const DeepVoiceCase& c = GetParam();
    FreqPitchShifter shifter;
    const int N = 256;
    shifter.init(N, c.rate);
    const auto in = lowVowel(c.rate, c.f0, 4000.0, 2.0, kSteady);
    const auto out = runBlocks(shifter, std::vector<float>(in.begin(), in.begin() + in.size() / N * N), N, 0.5f);
    // The steady part, well after the first frames.
    const int from = int(out.size()) / 4, length = int(out.size()) - from;
    double worstDb = 0.0;
    int worstHarmonic = 0;
    for (int h = 1; h * c.f0 * 0.5 < 2000.0; ++h) {
        const double before = magnitudeAt(in.data() + from, length, c.rate, h * c.f0);
        const double after = magnitudeAt(out.data() + from, length, c.rate, h * c.f0 * 0.5);
        const double db = 20.0 * std::log10(after / before);
        if (db < worstDb) {
            worstDb = db;
            worstHarmonic = h;
        }
    }
    EXPECT_GT(worstDb, -8.0) << "harmonic " << worstHarmonic;
}

std::vector<DeepVoiceCase> deepVoiceCases()
{
    std::vector<DeepVoiceCase> cases;
    for (int rate : { 11025, 22050, 32000, 44100, 48000 })
        for (double f0 : { 65.0, 72.0 })
            cases.push_back({ rate, f0 });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryRate, LoweredDeepVoice, ::testing::ValuesIn(deepVoiceCases()));

// Feeds the whole blocks of `in` through the time domain as the effect chain
// does (blocks of N, the shifter's latency) and returns every output sample;
// after each block `afterBlock` sees its index and output, while the
// shifter's per-block diagnostics still describe it. The block that holds
// input sample `breakAt` is announced as holding a break, as the chain does
// after the device lost samples there.
using AfterBlock = std::function<void(int block, const float* out)>;

std::vector<float> shiftBlockByBlock(TimePitchShifter& shifter, const std::vector<float>& in, float factor,
                                     const AfterBlock& afterBlock = {}, int breakAt = -1)
{
    const int N = shifter.latencySamples();
    const int blocks = int(in.size()) / N;
    std::vector<float> out(std::size_t(blocks) * N);
    for (int b = 0; b < blocks; ++b) {
        float* block = out.data() + std::size_t(b) * N;
        std::copy(in.begin() + b * N, in.begin() + (b + 1) * N, block);
        if (breakAt >= 0 && breakAt / N == b)
            shifter.noteInputBreak();
        shifter.process(block, block, factor);
        if (afterBlock)
            afterBlock(b, block);
    }
    return out;
}

// A vowel through the time domain block by block, counting the blocks after
// the first two that passed through unshifted (judged unvoiced).
struct TimeShiftRun {
    std::vector<float> out;
    int blocks = 0;
    int unshiftedBlocks = 0;
};

TimeShiftRun runTimeShifter(TimePitchShifter& shifter, const std::vector<float>& in, float factor)
{
    TimeShiftRun run;
    run.out = shiftBlockByBlock(shifter, in, factor, [&](int b, const float*) {
        if (b >= 2 && !shifter.lastBlockVoiced())
            ++run.unshiftedBlocks;
    });
    run.blocks = int(run.out.size()) / shifter.latencySamples();
    return run;
}

// The deepest men's voices an octave down in the time domain: the output
// period (35 Hz: 1260 samples at 44100 Hz) is longer than the block, and an
// input period of 64 Hz is longer than two thirds of the analysis frame.
// Every block of the sustained vowel must be shifted (none passed through
// as if unvoiced), and the output must hold the halved f0 in most windows,
// not periods cut short to fit the block.
struct LongPeriodCase {
    int rate;
    int blockSize;  // what the effect chain gives the time domain at this rate
    double f0;
};

void PrintTo(const LongPeriodCase& c, std::ostream* os) { *os << c.rate << "Hz_N" << c.blockSize << "_f0_" << c.f0; }

class LongOutputPeriod : public ::testing::TestWithParam<LongPeriodCase> {};

TEST_P(LongOutputPeriod, IsKeptWholeAndNoBlockPassesUnshifted)
{
    const LongPeriodCase& c = GetParam();
    TimePitchShifter shifter;
    shifter.init(c.blockSize, c.rate);
    const auto in = lowVowel(c.rate, c.f0, 4000.0, 3.0);
    const TimeShiftRun run = runTimeShifter(shifter, in, 0.5f);
    const std::vector<float>& out = run.out;
    EXPECT_EQ(run.unshiftedBlocks, 0) << "of " << run.blocks - 2 << " blocks";

    // Three or four output periods fit the estimator's window, so a few
    // windows fail its clarity test; those it reads must hold the halved f0.
    const int window = c.rate / 8, hop = c.rate / 40;
    const int latency = shifter.latencySamples();
    int measured = 0, periodic = 0, right = 0;
    for (int at = c.rate / 2; at + window <= int(out.size()); at += hop) {
        const double inF0 = autocorrelationF0(in.data() + at - latency, window, c.rate);
        if (inF0 <= 0.0)
            continue;
        ++measured;
        const double outF0 = autocorrelationF0(out.data() + at, window, c.rate);
        if (outF0 <= 0.0)
            continue;
        ++periodic;
        if (std::fabs(outF0 / (inF0 * 0.5) - 1.0) < 0.02)
            ++right;
    }
    ASSERT_GE(measured, 20);
    EXPECT_GE(double(periodic) / measured, 0.6) << periodic << " of " << measured << " windows periodic";
    EXPECT_GE(double(right) / std::max(1, periodic), 0.95) << right << " of " << periodic << " windows";
}

INSTANTIATE_TEST_SUITE_P(DeepVoices, LongOutputPeriod,
                         ::testing::Values(LongPeriodCase{ 44100, 1024, 70.0 }, LongPeriodCase{ 44100, 1024, 64.0 },
                                           LongPeriodCase{ 48000, 1024, 66.0 }, LongPeriodCase{ 22050, 512, 70.0 }));

// A missed audio cycle takes 128 samples out of the input in the middle of a
// vowel, wherever the voice's cycle happens to be, and the chain reports the
// break. The shifter must be back at the asked-for pitch within about
// 100 ms, not go on at the spoken pitch for the rest of the vowel: grains
// cut half a period off the voice's pulses carry two pulses each, and an
// octave down those come out one spoken period apart.
struct DropoutCase {
    float factor;
    double cutSeconds;
};

void PrintTo(const DropoutCase& c, std::ostream* os)
{
    *os << "x" << c.factor << "_cut_at_" << int(c.cutSeconds * 1000) << "ms";
}

class InputDropout : public ::testing::TestWithParam<DropoutCase> {};

TEST_P(InputDropout, ShiftedPitchComesBackSoon)
{
    const DropoutCase& c = GetParam();
    constexpr int rate = 44100, N = 1024, missing = 128;
    auto in = lowVowel(rate, 95.0, 20000.0, 3.0);
    const int cut = int(c.cutSeconds * rate);
    in.erase(in.begin() + cut, in.begin() + cut + missing);
    TimePitchShifter shifter;
    shifter.init(N, rate);
    int moves = 0;
    const std::vector<float> out = shiftBlockByBlock(
        shifter, in, c.factor, [&](int, const float*) { moves += shifter.lastMarkMove() != 0 ? 1 : 0; }, cut);
    // The cut moves the voice under the marks once; they follow it once.
    EXPECT_EQ(moves, 1);

    // Windows that start 100 ms after the cut has come out, over the next
    // 0.6 s.
    const int window = 4096, hop = 512;
    const int latency = shifter.latencySamples();
    const int first = cut + latency + rate / 10, last = std::min(int(out.size()) - window, first + 6 * rate / 10);
    int measured = 0, right = 0;
    for (int at = first; at <= last; at += hop) {
        const double inF0 = autocorrelationF0(in.data() + at - latency, window, rate);
        if (inF0 <= 0.0)
            continue;
        ++measured;
        const double outF0 = autocorrelationF0(out.data() + at, window, rate);
        if (std::fabs(outF0 / (inF0 * c.factor) - 1.0) < 0.03)
            ++right;
    }
    ASSERT_GE(measured, 20);
    EXPECT_GE(double(right) / measured, 0.9) << right << " of " << measured << " windows";
}

std::vector<DropoutCase> dropoutCases()
{
    std::vector<DropoutCase> cases;
    for (float factor : { 0.5f, 2.0f })
        for (double at : { 0.5, 0.68, 0.9, 1.18, 1.36, 1.6, 1.86 })
            cases.push_back({ factor, at });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(MissedCycles, InputDropout, ::testing::ValuesIn(dropoutCases()));

// Speech moves its pitch fast: a man's voice falls from 80 to 60 Hz within
// 50 ms at the end of a phrase. The shifted voice must follow the spoken
// one in time, not run ahead of it: an octave down one output period spans
// two spoken ones, and pulses placed by the period the voice reaches only at
// the end of that span put the output a quarter tone sharp while the voice
// rises and flat while it falls. The test vowel swings around 85 Hz 2.5
// times a second, up to 30 cents per 10 ms; each output window's f0 is
// compared with the input's (known) f0 one latency earlier, and the error's
// part that follows the direction of the glide (a lead or a lag) must stay
// small.
struct GlideCase {
    int rate;
    int blockSize;  // what the effect chain gives the time domain at this rate
    float factor;
};

void PrintTo(const GlideCase& c, std::ostream* os) { *os << c.rate << "Hz_N" << c.blockSize << "_x" << c.factor; }

class GlidingVoice : public ::testing::TestWithParam<GlideCase> {};

TEST_P(GlidingVoice, ShiftedPitchKeepsTimeWithTheVoice)
{
    const GlideCase& c = GetParam();
    constexpr double f0 = 85.0, swing = 0.12, swingHz = 2.5;
    constexpr Intonation swinging{ swing, swingHz };
    TimePitchShifter shifter;
    shifter.init(c.blockSize, c.rate);
    const TimeShiftRun run = runTimeShifter(shifter, lowVowel(c.rate, f0, 4000.0, 3.0, swinging), c.factor);
    const std::vector<float>& out = run.out;
    EXPECT_EQ(run.unshiftedBlocks, 0) << "of " << run.blocks - 2 << " blocks passed unshifted";

    const int window = c.rate / 16, hop = c.rate / 100;
    const int latency = shifter.latencySamples();
    double lead = 0.0;
    int periodic = 0, right = 0;
    for (int start = c.rate / 2; start + window <= int(out.size()); start += hop) {
        const double t = double(start + window / 2 - latency) / c.rate;
        const double spoken = f0 * (1.0 + swing * std::sin(2.0 * kPi * swingHz * t));
        // cents per 10 ms
        const double glide = 1200.0 / std::log(2.0) * f0 * swing * 2.0 * kPi * swingHz
                             * std::cos(2.0 * kPi * swingHz * t) / spoken / 100.0;
        if (std::fabs(glide) < 10.0)
            continue;
        // Three or fewer output periods in the window, gliding: the
        // estimator finds some windows not periodic enough.
        const double heard = autocorrelationF0(out.data() + start, window, c.rate);
        if (heard <= 0.0)
            continue;
        ++periodic;
        const double errorCents = 1200.0 * std::log2(heard / (spoken * c.factor));
        if (std::fabs(errorCents) <= 25.0)
            ++right;
        lead += glide > 0.0 ? errorCents : -errorCents;
    }
    ASSERT_GE(periodic, 40);
    EXPECT_LT(std::fabs(lead / periodic), 6.0) << "cents ahead of the voice (negative: behind)";
    EXPECT_GE(double(right) / periodic, 0.9) << right << " of " << periodic << " windows within 25 cents";
}

INSTANTIATE_TEST_SUITE_P(Intonation, GlidingVoice,
                         ::testing::Values(GlideCase{ 32000, 1024, 0.5f }, GlideCase{ 44100, 1024, 2.0f }));

// Quick intonation lowered by the phase vocoder. Each frame hands on one
// frequency per harmonic, so a frame longer than the voice needs smears a
// fast glide: a female voice swinging 15 % around 220 Hz three times a
// second (up to 50 cents per 10 ms, as speech does on a stressed syllable)
// must come out within a quarter semitone of the spoken pitch one latency
// earlier in most windows, at every rate.
class LoweredGlidingVoice : public ::testing::TestWithParam<int> {};

TEST_P(LoweredGlidingVoice, FollowsTheVoicesIntonation)
{
    const int rate = GetParam();
    constexpr double f0 = 220.0, swing = 0.15, swingHz = 3.0;
    constexpr float factor = 0.5f;
    FreqPitchShifter shifter;
    shifter.init(1024, rate);
    const auto out = runBlocks(shifter, lowVowel(rate, f0, 4000.0, 3.0, Intonation{ swing, swingHz }), 1024, factor);
    const int window = rate / 25, hop = rate / 100, latency = shifter.latencySamples();
    int periodic = 0, right = 0;
    for (int start = rate / 2; start + window <= int(out.size()); start += hop) {
        const double t = double(start + window / 2 - latency) / rate;
        const double spoken = f0 * (1.0 + swing * std::sin(2.0 * kPi * swingHz * t));
        const double heard = autocorrelationF0(out.data() + start, window, rate);
        if (heard <= 0.0)
            continue;
        ++periodic;
        if (std::fabs(1200.0 * std::log2(heard / (spoken * factor))) <= 25.0)
            ++right;
    }
    ASSERT_GE(periodic, 150);
    EXPECT_GE(double(right) / periodic, 0.9) << right << " of " << periodic << " windows within 25 cents";
}

INSTANTIATE_TEST_SUITE_P(EveryRate, LoweredGlidingVoice, ::testing::Values(11025, 22050, 32000, 44100, 48000));

// In unbroken speech the strongest part of each pulse moves within the
// period as the formants move; the voice does not jump under the analysis
// marks, so they are not moved (each move stretches one output period),
// however far the strongest part ends up from them, and however fast it
// gets there. The vowel's period holds two short ringing bursts 0.4 periods
// apart; the first fades out and the second in, either across the whole
// vowel, or within 30 ms a second in and back a second later (as fast as
// the strongest peak jumps from one block to the next between two vowels),
// until the second gathers many times what the first does.
std::vector<float> shiftingPulseVowel(int rate, double f0, double seconds, double changeSeconds,
                                      double secondAfter = 0.4)
{
    std::vector<float> x(std::size_t(seconds * rate));
    const double period = rate / f0;
    auto burst = [&](double age) {
        return std::exp(-age / (0.0008 * rate)) * std::sin(2.0 * kPi * 900.0 * age / rate);
    };
    auto secondShare = [&](double t) {
        if (changeSeconds >= seconds)
            return t / seconds;
        const auto ramp = [&](double from) { return std::min(1.0, std::max(0.0, (t - from) / changeSeconds)); };
        return ramp(1.0) - ramp(2.0);
    };
    for (std::size_t n = 0; n < x.size(); ++n) {
        const double second = secondShare(double(n) / rate);
        const double sinceFirst = std::fmod(double(n), period);
        const double sinceSecond = std::fmod(double(n) + (1.0 - secondAfter) * period, period);
        x[n] = float(0.3 * ((1.0 - second) * burst(sinceFirst) + second * burst(sinceSecond)));
    }
    return x;
}

struct FormantCase {
    int rate;
    int blockSize;  // what the effect chain gives the time domain at this rate
    double f0;
    float factor;
    double changeSeconds;  // how long the second burst takes to take over
};

void PrintTo(const FormantCase& c, std::ostream* os)
{
    *os << c.rate << "Hz_N" << c.blockSize << "_f0_" << c.f0 << "_x" << c.factor << "_over_" << c.changeSeconds << "s";
}

class MovingFormant : public ::testing::TestWithParam<FormantCase> {};

TEST_P(MovingFormant, LeavesTheMarksWhereTheyAre)
{
    const FormantCase& c = GetParam();
    TimePitchShifter shifter;
    shifter.init(c.blockSize, c.rate);
    const auto in = shiftingPulseVowel(c.rate, c.f0, 3.0, c.changeSeconds);
    int moves = 0, shifted = 0;
    shiftBlockByBlock(shifter, in, c.factor, [&](int, const float*) {
        shifted += shifter.lastBlockVoiced() ? 1 : 0;
        moves += shifter.lastMarkMove() != 0 ? 1 : 0;
    });
    EXPECT_GT(shifted, int(in.size()) / c.blockSize - 3);
    EXPECT_EQ(moves, 0);
}

INSTANTIATE_TEST_SUITE_P(RunningSpeech, MovingFormant,
                         ::testing::Values(FormantCase{ 44100, 1024, 290.0, 0.5f, 3.0 },
                                           FormantCase{ 22050, 512, 210.0, 0.5f, 3.0 },
                                           FormantCase{ 48000, 1024, 210.0, 0.5f, 3.0 },
                                           FormantCase{ 44100, 1024, 290.0, 2.0f, 3.0 },
                                           FormantCase{ 44100, 1024, 290.0, 0.5f, 0.03 },
                                           FormantCase{ 11025, 256, 250.0, 1.41421f, 0.03 },
                                           FormantCase{ 22050, 512, 210.0, 0.70711f, 0.03 },
                                           FormantCase{ 48000, 1024, 210.0, 2.0f, 0.03 }));

// A man's voice an octave down whose pulses' strongest part moves within the
// period as the formants move: a second ringing burst, a quarter of a period
// after the first (or before it), takes over within 30 ms and holds for a
// second. The marks stay where they took the pulses up (above), so they lie a
// quarter period off the strongest part. Each grain spans 1.2 periods either
// side of its mark; centred on the mark, it holds the neighbouring pulse at a
// quarter of its own weight, and each output period repeats the input's
// pulse spacing as a strong echo, which a pitch tracker hears as the
// speaker's own pitch (the tail of a syllable came out so). How well the
// output repeats after one spoken period, over the stretch where the second
// burst leads, tells the echo.
struct EchoCase {
    int rate;
    int blockSize;  // what the effect chain gives the time domain at this rate
    double secondAfter;
};

void PrintTo(const EchoCase& c, std::ostream* os)
{
    *os << c.rate << "Hz_N" << c.blockSize << "_second_burst_at_" << c.secondAfter;
}

class LoweredMovingFormant : public ::testing::TestWithParam<EchoCase> {};

TEST_P(LoweredMovingFormant, LeavesNoEchoOfTheSpokenPitch)
{
    const EchoCase& c = GetParam();
    constexpr double f0 = 110.0;
    TimePitchShifter shifter;
    shifter.init(c.blockSize, c.rate);
    const auto in = shiftingPulseVowel(c.rate, f0, 3.0, 0.03, c.secondAfter);
    const std::vector<float> out = shiftBlockByBlock(shifter, in, 0.5f);
    const int spokenLag = int(std::lround(c.rate / f0)), window = int(0.12 * c.rate);
    auto repeats = [&](int at, int lag) {
        double r = 0.0, e = 0.0;
        for (int j = at; j < at + window; ++j) {
            r += double(out[j]) * out[j + lag];
            e += double(out[j]) * out[j] + double(out[j + lag]) * out[j + lag];
        }
        return e > 0.0 ? 2.0 * r / e : 0.0;
    };
    int windows = 0, echoing = 0;
    const int from = int(1.1 * c.rate) + c.blockSize, to = int(1.95 * c.rate);
    for (int at = from; at + window + 2 * spokenLag <= to; at += c.rate / 100) {
        ++windows;
        // The shifted voice repeats after two spoken periods ...
        EXPECT_GT(repeats(at, 2 * spokenLag), 0.8) << "at " << double(at) / c.rate << " s";
        // ... and after one only where the tails of two grains meet (about
        // a third; with the echo, a half or more).
        if (repeats(at, spokenLag) > 0.43)
            ++echoing;
    }
    EXPECT_EQ(echoing, 0) << "of " << windows << " windows repeat after one spoken period";
}

INSTANTIATE_TEST_SUITE_P(ManLowered, LoweredMovingFormant,
                         ::testing::Values(EchoCase{ 44100, 1024, 0.25 }, EchoCase{ 22050, 512, 0.25 },
                                           EchoCase{ 11025, 256, 0.75 }, EchoCase{ 48000, 1024, 0.75 }));

} // namespace

namespace {

// Glottal pulses at the pitch f0At(t) gives, the k-th (from 1) at the
// level levelOf(k, t), each ringing through one resonance at resonanceHz,
// bandwidthHz wide, scaled by `scale`.
std::vector<float> ringingPulseTrain(int rate, double seconds, const std::function<double(double)>& f0At,
                                     const std::function<double(int, double)>& levelOf, double resonanceHz,
                                     double bandwidthHz, double scale)
{
    std::vector<float> x(std::size_t(seconds * rate));
    double phase = 0.0, y1 = 0.0, y2 = 0.0;
    int pulses = 0;
    const double r = std::exp(-kPi * bandwidthHz / rate);
    const double c = 2.0 * r * std::cos(2.0 * kPi * resonanceHz / rate);
    for (std::size_t n = 0; n < x.size(); ++n) {
        const double t = double(n) / rate;
        phase += f0At(t) / rate;
        double pulse = 0.0;
        if (phase >= 1.0) {
            phase -= 1.0;
            pulse = levelOf(++pulses, t);
        }
        const double y = pulse + c * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        x[n] = float(scale * y);
    }
    return x;
}

// Even pulses: a man's vowel whose first formant is narrow enough to ring
// for several cycles within each pulse.
std::vector<float> pulsesThroughResonance(int rate, double seconds, const std::function<double(double)>& f0At,
                                          double resonanceHz, double bandwidthHz)
{
    return ringingPulseTrain(
        rate, seconds, f0At, [](int, double) { return 1.0; }, resonanceHz, bandwidthHz, 0.01);
}

// Pulses at a pitch swinging `depth` either side of f0 three times a second,
// ringing at five times f0: the pitch glides fast, so a frame looks almost
// as periodic at the ringing as at the pulses.
std::vector<float> ringingPulses(int rate, double f0, double seconds, double depth, double bandwidthHz)
{
    return pulsesThroughResonance(
        rate, seconds, [=](double t) { return f0 * (1.0 + depth * std::sin(2.0 * kPi * 3.0 * t)); }, 5.0 * f0,
        bandwidthHz);
}

std::vector<float> ringingVowel(int rate, double f0, double seconds)
{
    return ringingPulses(rate, f0, seconds, 0.15, 30.0);
}

} // namespace

// A rate, the block the effect chain gives the time domain there, and a factor.
struct TimeBlockCase {
    int rate;
    int blockSize;
    float factor;
};

void PrintTo(const TimeBlockCase& c, std::ostream* os) { *os << c.rate << "Hz_N" << c.blockSize << "_x" << c.factor; }

// A voice shifted block by block, each block's period read against the one
// the voice has around the newest block's start (where it is sought), from
// the third block on.
struct PeriodReadings {
    int blocks = 0;
    int wrong = 0;
    int lastWrong = 0;  // the last wrong reading, in samples
};

PeriodReadings readPeriods(const TimeBlockCase& c, const std::vector<float>& in,
                           const std::function<double(double)>& periodAt,
                           const std::function<bool(const TimePitchShifter&, double)>& isWrong)
{
    TimePitchShifter shifter;
    shifter.init(c.blockSize, c.rate);
    PeriodReadings readings;
    shiftBlockByBlock(shifter, in, c.factor, [&](int b, const float*) {
        if (b < 2)
            return;
        ++readings.blocks;
        if (isWrong(shifter, periodAt(double(b) * c.blockSize / c.rate))) {
            ++readings.wrong;
            readings.lastWrong = shifter.lastPeriod();
        }
    });
    return readings;
}


class RingingFormant : public ::testing::TestWithParam<TimeBlockCase> {};

// Every block is shifted, at the period of the pulses (the ringing's period
// would lay grains five times too close together).
TEST_P(RingingFormant, PeriodIsThePulses)
{
    const TimeBlockCase& c = GetParam();
    constexpr double f0 = 80.0;
    const PeriodReadings readings = readPeriods(
        c, ringingVowel(c.rate, f0, 3.0),
        [&](double t) { return c.rate / (f0 * (1.0 + 0.15 * std::sin(2.0 * kPi * 3.0 * t))); },
        [](const TimePitchShifter& shifter, double period) {
            return !shifter.lastBlockVoiced() || std::fabs(shifter.lastPeriod() / period - 1.0) > 0.3;
        });
    EXPECT_EQ(readings.wrong, 0) << "of " << readings.blocks << " blocks; one read as a period of "
                                 << readings.lastWrong << " samples";
}

INSTANTIATE_TEST_SUITE_P(PulsesAndRinging, RingingFormant,
                         ::testing::Values(TimeBlockCase{ 22050, 1024, 1.41421f },
                                           TimeBlockCase{ 11025, 512, 0.70711f },
                                           TimeBlockCase{ 44100, 1024, 0.5f }, TimeBlockCase{ 48000, 1024, 2.0f }));

// The end of a man's phrase: his pitch falls by a quarter within 100 ms
// while the first formant rings on at one place. For a block or two no lag
// near the last period repeats the frame well, and the ringing does; it must
// not be taken for the period. Taken, the marks went on a fifth of a period
// apart, and once the voice's own period was found again the marks carried
// on from them lay between its pulses: an octave down each grain then held
// two pulses, and the last syllable came out at the speaker's own pitch.
struct PhraseEndCase {
    int rate;
    int blockSize;
    double fromHz, toHz;
    double resonanceHz, bandwidthHz;
};

void PrintTo(const PhraseEndCase& c, std::ostream* os)
{
    *os << c.rate << "Hz_N" << c.blockSize << "_" << c.fromHz << "_to_" << c.toHz << "Hz_ringing_at_" << c.resonanceHz;
}

class FallingPhraseEnd : public ::testing::TestWithParam<PhraseEndCase> {};

TEST_P(FallingPhraseEnd, RingingIsNeverTakenForThePeriod)
{
    const PhraseEndCase& c = GetParam();
    constexpr double steady = 0.6, fall = 0.1;
    auto f0At = [&](double t) {
        return t < steady ? c.fromHz : c.fromHz + (c.toHz - c.fromHz) * std::min(1.0, (t - steady) / fall);
    };
    const auto in = pulsesThroughResonance(c.rate, 1.0, f0At, c.resonanceHz, c.bandwidthHz);
    const PeriodReadings readings = readPeriods(
        TimeBlockCase{ c.rate, c.blockSize, 0.5f }, in, [&](double t) { return c.rate / f0At(t); },
        [](const TimePitchShifter& shifter, double period) {
            return shifter.lastBlockVoiced() && shifter.lastPeriod() < 0.5 * period;
        });
    EXPECT_EQ(readings.wrong, 0) << "of " << readings.blocks << " blocks; one read as a period of "
                                 << readings.lastWrong << " samples";
}

INSTANTIATE_TEST_SUITE_P(
    ManLowered, FallingPhraseEnd,
    ::testing::Values(PhraseEndCase{ 32000, 1024, 110.0, 80.0, 700.0, 50.0 },
                      PhraseEndCase{ 44100, 1024, 110.0, 80.0, 900.0, 80.0 },
                      PhraseEndCase{ 48000, 1024, 120.0, 85.0, 700.0, 50.0 },
                      PhraseEndCase{ 22050, 512, 110.0, 80.0, 800.0, 60.0 },
                      PhraseEndCase{ 11025, 512, 100.0, 75.0, 800.0, 60.0 }));

// A vowel out of a sound with no pulses in it, only a formant ringing at
// 700 Hz (a nasal's murmur, a voiced consonant): the first blocks are
// shifted at the ringing's period, and the marks carried on from there to
// the vowel's period ten times as long could lie anywhere against its
// pulses. Between two of them, an octave down each grain holds both, and
// the vowel came out at the spoken pitch for as long as it lasted.
struct MurmurCase {
    int rate;
    int blockSize;
    double murmurSeconds;
};

void PrintTo(const MurmurCase& c, std::ostream* os)
{
    *os << c.rate << "Hz_N" << c.blockSize << "_murmur_" << int(c.murmurSeconds * 1000) << "ms";
}

class VowelAfterMurmur : public ::testing::TestWithParam<MurmurCase> {};

TEST_P(VowelAfterMurmur, IsLoweredOnceItsPeriodIsFound)
{
    const MurmurCase& c = GetParam();
    constexpr double f0 = 100.0;
    std::vector<float> in = sine(c.rate, 700.0, 0.1, int(c.murmurSeconds * c.rate));
    const std::vector<float> vowel = lowVowel(c.rate, f0, 4000.0, 1.5, kSteady);
    in.insert(in.end(), vowel.begin(), vowel.end());
    TimePitchShifter shifter;
    shifter.init(c.blockSize, c.rate);
    const std::vector<float> out = runBlocks(shifter, in, c.blockSize, 0.5f);

    // From 150 ms into the vowel on, windows of about 90 ms.
    const int latency = shifter.latencySamples();
    const int window = int(0.09 * c.rate), hop = window / 4;
    const int first = int((c.murmurSeconds + 0.15) * c.rate) + latency;
    int measured = 0, right = 0, spoken = 0;
    for (int at = first; at + window <= int(out.size()); at += hop) {
        const double inF0 = autocorrelationF0(in.data() + at - latency, window, c.rate);
        if (inF0 <= 0.0)
            continue;
        ++measured;
        const double outF0 = autocorrelationF0(out.data() + at, window, c.rate);
        if (std::fabs(outF0 / (0.5 * inF0) - 1.0) < 0.03)
            ++right;
        else if (std::fabs(outF0 / inF0 - 1.0) < 0.03)
            ++spoken;
    }
    ASSERT_GE(measured, 20);
    EXPECT_EQ(spoken, 0) << "of " << measured << " windows at the spoken pitch";
    EXPECT_GE(double(right) / measured, 0.9) << right << " of " << measured << " windows";
}

std::vector<MurmurCase> murmurCases()
{
    std::vector<MurmurCase> cases;
    for (double murmur : { 0.05, 0.062, 0.074, 0.086, 0.098 }) {
        cases.push_back({ 44100, 1024, murmur });
        cases.push_back({ 11025, 512, murmur });
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ManLowered, VowelAfterMurmur, ::testing::ValuesIn(murmurCases()));

// Men's phrases, synthetic speech: the start of a Portuguese one at 22050
// Hz, whose pitch steps from 98 to 113 Hz between the first two syllables
// while the formants move, and the start of an English one at 11025 Hz,
// whose second vowel follows a voiced consonant with its pulses elsewhere.
// Lowered an octave, no syllable may keep the speaker's own pitch (with the
// marks stepped by the frame's period, or carried over from the consonant,
// whole syllables did, a quarter of a second long: 20 of 27 and 27 of 44
// windows). Marks left between the pulses are found within a block of the
// vowel's start, so a window over that block may still read his pitch.
struct SpeechCase {
    const char* file;
    int blockSize;  // what the effect chain gives the time domain at the file's rate
};

void PrintTo(const SpeechCase& c, std::ostream* os) { *os << c.file; }

class RealSpeech : public ::testing::TestWithParam<SpeechCase> {};

TEST_P(RealSpeech, AManLoweredAnOctaveNeverKeepsHisPitch)
{
    const SpeechCase& c = GetParam();
    const ParsedWav wav = readWav44(std::string(TV_SPEECH_DIR) + "/" + c.file);
    ASSERT_TRUE(wav.ok && wav.channels == 1);
    const int rate = wav.sampleRate, N = c.blockSize;
    const std::vector<float> in = toFloats(wav.samples);
    TimePitchShifter shifter;
    shifter.init(N, rate);
    const std::vector<float> out = runBlocks(shifter, in, N, 0.5f);

    const int window = int(0.12 * rate), hop = rate / 100;
    int measured = 0, right = 0, spoken = 0;
    for (int at = N; at + window <= int(out.size()); at += hop) {
        const double inF0 = autocorrelationF0(in.data() + at - N, window, rate);
        const double outF0 = autocorrelationF0(out.data() + at, window, rate);
        if (inF0 <= 0.0 || outF0 <= 0.0)
            continue;
        ++measured;
        if (std::fabs(outF0 / (0.5 * inF0) - 1.0) < 0.04)
            ++right;
        else if (std::fabs(outF0 / inF0 - 1.0) < 0.04)
            ++spoken;
    }
    ASSERT_GE(measured, 15);
    EXPECT_LE(spoken, measured / 10) << "of " << measured << " windows at the spoken pitch";
    EXPECT_GE(double(right) / measured, 0.85) << right << " of " << measured << " windows";
}

INSTANTIATE_TEST_SUITE_P(Men, RealSpeech,
                         ::testing::Values(SpeechCase{ "man-pt-22050.wav", 512 }, SpeechCase{ "man-en-11025.wav", 512 }));

// A woman's phrase, synthetic speech band-limited to 4 kHz as a headset
// delivers it, at 32000 Hz, starting inside a vowel whose pulses change
// shape as it goes. Raised an octave, each output period must be half the
// input's to within 15 cents, measured to a fraction of a sample: with the
// marks left wherever the pulses had carried them, a quarter period ahead
// of the pulses there, 14 of its 183 windows were further off (a stretch of
// 65 ms read 20-40 cents sharp).
namespace {

// The lag between lo and hi at which x repeats best from `at` over `length`
// samples, to a fraction of a sample; *clarity gets how well it repeats.
double refinedLag(const std::vector<float>& x, int at, int lo, int hi, int length, double* clarity)
{
    std::vector<double> value(hi - lo + 3, 0.0);
    for (int lag = lo - 1; lag <= hi + 1; ++lag) {
        double r = 0.0, e = 0.0;
        for (int j = at; j < at + length; ++j) {
            r += double(x[j]) * x[j + lag];
            e += double(x[j]) * x[j] + double(x[j + lag]) * x[j + lag];
        }
        value[lag - lo + 1] = e > 0.0 ? 2.0 * r / e : 0.0;
    }
    int best = 1;
    for (int i = 1; i <= hi - lo + 1; ++i)
        if (value[i] > value[best])
            best = i;
    *clarity = value[best];
    const double a = value[best - 1], b = value[best], c = value[best + 1];
    const double d = a - 2.0 * b + c;
    return lo + best - 1 + (d < 0.0 ? 0.5 * (a - c) / d : 0.0);
}

} // namespace

TEST(RealSpeechRaised, AWomanAnOctaveUpKeepsHerPitchAsHerPulsesChangeShape)
{
    const ParsedWav wav = readWav44(std::string(TV_SPEECH_DIR) + "/woman-en-32000-4k.wav");
    ASSERT_TRUE(wav.ok && wav.channels == 1 && wav.sampleRate == 32000);
    const int rate = wav.sampleRate, N = 1024;
    const std::vector<float> in = toFloats(wav.samples);
    TimePitchShifter shifter;
    shifter.init(N, rate);
    const std::vector<float> out = runBlocks(shifter, in, N, 2.0f);

    int measured = 0, right = 0;
    const int longest = rate / 220;
    for (int at = 0; at + 3 * longest + N < int(in.size()); at += rate / 400) {
        double clarity = 0.0;
        const double inPeriod = refinedLag(in, at, rate / 420, longest, 2 * rate / 300, &clarity);
        if (clarity < 0.95)
            continue;
        const int half = static_cast<int>(inPeriod / 2.0);
        const double outPeriod = refinedLag(out, at + N, half - 3, half + 3, static_cast<int>(inPeriod), &clarity);
        ++measured;
        if (std::fabs(1200.0 * std::log2(inPeriod / (2.0 * outPeriod))) <= 15.0)
            ++right;
    }
    ASSERT_GE(measured, 150);
    EXPECT_GE(double(right) / measured, 0.97) << right << " of " << measured << " windows";
}

// A rough or fading voice: now and then every other pulse comes out weaker
// (here by up to 45 %, swelling and waning four times a second). Over those
// stretches two periods repeat better than one, and the period must still be
// read as the pulses' spacing: read twice as long, a block is shifted to half
// the pitch around it and is heard as a crack.
namespace {

std::vector<float> alternatingVowel(int rate, double f0, double seconds)
{
    return ringingPulseTrain(
        rate, seconds, [=](double t) { return f0 * (1.0 + 0.08 * std::sin(2.0 * kPi * 2.0 * t)); },
        [](int k, double t) { return k % 2 == 1 ? 1.0 - 0.45 * std::pow(std::sin(kPi * 4.0 * t), 2) : 1.0; }, 900.0,
        120.0, 0.02);
}

} // namespace

class AlternatingPulses : public ::testing::TestWithParam<TimeBlockCase> {};

TEST_P(AlternatingPulses, PeriodIsNotDoubled)
{
    const TimeBlockCase& c = GetParam();
    constexpr double f0 = 250.0;
    const PeriodReadings readings = readPeriods(
        c, alternatingVowel(c.rate, f0, 3.0),
        [&](double t) { return c.rate / (f0 * (1.0 + 0.08 * std::sin(2.0 * kPi * 2.0 * t))); },
        [](const TimePitchShifter& shifter, double period) { return shifter.lastPeriod() > 1.5 * period; });
    EXPECT_EQ(readings.wrong, 0) << "of " << readings.blocks << " blocks read twice the period";
}

INSTANTIATE_TEST_SUITE_P(RoughVoice, AlternatingPulses,
                         ::testing::Values(TimeBlockCase{ 11025, 256, 1.41421f }, TimeBlockCase{ 22050, 512, 2.0f },
                                           TimeBlockCase{ 44100, 1024, 0.70711f },
                                           TimeBlockCase{ 48000, 1024, 0.5f }));

// A voice whose pulses come in threes for a moment (a strong one, then two
// weaker, as a voice breaking into creak or a fading one does): over that
// stretch three periods repeat better than one, and a block may be read at
// three times the period. Once the pulses come back even, the voice's own
// period must come back with them: it is shorter than the last by more than
// an octave, as a formant ringing within each pulse would be, and taken for
// that ringing it was refused block after block, so a woman's vowel lowered
// a fifth kept three times its period, and with it her own pitch, for 600 ms.
namespace {

std::vector<float> vowelInThrees(int rate, double f0, double seconds, double from, double to)
{
    return ringingPulseTrain(
        rate, seconds, [=](double) { return f0; },
        [=](int k, double t) { return t >= from && t < to && k % 3 != 0 ? 0.25 : 1.0; }, 700.0, 150.0, 0.02);
}

} // namespace

class PulsesInThrees : public ::testing::TestWithParam<TimeBlockCase> {};

TEST_P(PulsesInThrees, PeriodComesBackAfterThem)
{
    const TimeBlockCase& c = GetParam();
    constexpr double f0 = 310.0, from = 0.5, to = 0.56, seconds = 1.5;
    // Blocks whose frame still reaches into the stretch may read it either way.
    const double settled = to + 2.0 * c.blockSize / c.rate;
    const PeriodReadings readings = readPeriods(
        c, vowelInThrees(c.rate, f0, seconds, from, to),
        [&](double t) { return t < settled ? 0.0 : c.rate / f0; },
        [](const TimePitchShifter& shifter, double period) {
            return period > 0.0 && (!shifter.lastBlockVoiced() || shifter.lastPeriod() > 1.5 * period);
        });
    EXPECT_EQ(readings.wrong, 0) << "of " << readings.blocks << " blocks; one read as a period of "
                                 << readings.lastWrong << " samples";
}

INSTANTIATE_TEST_SUITE_P(BreakingVoice, PulsesInThrees,
                         ::testing::Values(TimeBlockCase{ 11025, 256, 0.70711f }, TimeBlockCase{ 22050, 512, 0.70711f },
                                           TimeBlockCase{ 44100, 1024, 0.5f }, TimeBlockCase{ 48000, 1024, 2.0f },
                                           TimeBlockCase{ 11025, 256, 2.0f }));

// A woman's voice raised while her intonation moves and her level dies away
// with it, syllable after syllable. Found over a whole frame, the period
// leans toward the louder part of the frame and lags the voice by a percent
// or two; marks stepped by it slide off the pulses within a few blocks,
// until the short grains of a raised voice are cut between the pulses and
// the output's pulses blur or double (a measured sentence came out 5 to 7 %
// sharp over 40 ms). The voice here is a train of short bursts at known
// times, so each output period can be measured from burst to burst and must
// be the spoken one, divided by the factor, one latency earlier.
namespace {

// Syllables 150 ms long in one unbroken voice: the pitch falls by `swing`
// over the first 100 ms while the level dies away to a twentieth, then
// rises back as the next syllable swells.
double syllablePitch(double f0, double swing, double t)
{
    const double u = std::fmod(t, 0.15) / 0.15;
    return u < 2.0 / 3.0 ? f0 * (1.0 + swing * (0.5 - 1.5 * u)) : f0 * (1.0 + swing * (3.0 * u - 2.5));
}

double syllableLevel(double t)
{
    const double u = std::fmod(t, 0.15) / 0.15;
    return u < 2.0 / 3.0 ? std::exp(-3.0 * 1.5 * u) : std::exp(-3.0 * (3.0 - 3.0 * u));
}

// The voice as short ringing bursts, one per glottal pulse, at the given
// times; their level follows the syllables.
std::vector<float> burstVowel(int rate, const std::vector<double>& pulseTimes, double seconds)
{
    std::vector<float> x(std::size_t(seconds * rate), 0.0f);
    const int length = rate / 500;
    for (double at : pulseTimes) {
        const double level = syllableLevel(at);
        const int first = static_cast<int>(std::ceil(at * rate));
        for (int i = 0; i < length && first + i < int(x.size()); ++i) {
            const double age = (first + i) / double(rate) - at;
            x[first + i] += float(0.3 * level * std::exp(-age * 2500.0) * std::sin(2.0 * kPi * 900.0 * age));
        }
    }
    return x;
}

std::vector<double> syllablePulses(double f0, double swing, double seconds)
{
    std::vector<double> times;
    for (double t = 0.0; t < seconds; t += 1.0 / syllablePitch(f0, swing, t))
        times.push_back(t);
    return times;
}

// The output's bursts, in seconds: the strongest sample of each stretch
// above a third of the level around it, from half a second on.
std::vector<double> heardBursts(const std::vector<float>& out, int rate, double latency, double outF0)
{
    std::vector<double> heard;
    const int gapAfter = static_cast<int>(0.4 * rate / (outF0 * 1.1));
    for (int i = rate / 2; i < int(out.size()) - 1; ++i) {
        const double t = double(i) / rate - latency;
        const double floor = 0.3 * 0.3 * 0.25 * syllableLevel(t);
        const double v = std::fabs(out[i]);
        if (v > floor && v >= std::fabs(out[i - 1]) && v > std::fabs(out[i + 1])) {
            if (!heard.empty() && (i - heard.back() * rate) < gapAfter)
                continue;
            heard.push_back(double(i) / rate);
        }
    }
    return heard;
}

// Whether an output period lies within 25 cents of the expected one, or a
// sample and a bit where that is finer than the bursts' peaks can be placed.
bool isWithinQuarterSemitone(double period, double expected, int rate)
{
    const double tolerance = std::max(expected * (std::exp2(25.0 / 1200.0) - 1.0), 1.2 / rate);
    return std::fabs(period - expected) <= tolerance;
}

} // namespace

class RaisedSwellingVoice : public ::testing::TestWithParam<TimeBlockCase> {};

TEST_P(RaisedSwellingVoice, FollowsTheVoicesIntonation)
{
    const TimeBlockCase& c = GetParam();
    constexpr double f0 = 260.0, swing = 0.08, seconds = 3.0;
    TimePitchShifter shifter;
    shifter.init(c.blockSize, c.rate);
    const auto pulses = syllablePulses(f0, swing, seconds);
    const auto out = runBlocks(shifter, burstVowel(c.rate, pulses, seconds), c.blockSize, c.factor);
    const double latency = double(shifter.latencySamples()) / c.rate;
    const auto heard = heardBursts(out, c.rate, latency, f0 * c.factor);
    // The periods a block begins with are read off the marks the last block
    // left; those must be the ones its grains followed, not marks stepped
    // back from it at the period found, which leans toward the louder part
    // of the frame (the first output period of a block came out 30 cents
    // flat where the voice dies away).
    int intervals = 0, right = 0, wrongAtBlockStart = 0;
    for (std::size_t k = 1; k < heard.size(); ++k) {
        const double t = 0.5 * (heard[k] + heard[k - 1]) - latency;
        const double expected = 1.0 / (syllablePitch(f0, swing, t) * c.factor);
        ++intervals;
        if (isWithinQuarterSemitone(heard[k] - heard[k - 1], expected, c.rate))
            ++right;
        else if (std::fmod(heard[k - 1] * c.rate, double(c.blockSize)) < 1.5 * expected * c.rate)
            ++wrongAtBlockStart;
    }
    ASSERT_GE(intervals, int(seconds * f0));
    EXPECT_GE(double(right) / intervals, 0.95) << right << " of " << intervals << " output periods within 25 cents";
    EXPECT_EQ(wrongAtBlockStart, 0) << "output periods off at a block's start";
}

INSTANTIATE_TEST_SUITE_P(Intonation, RaisedSwellingVoice,
                         ::testing::Values(TimeBlockCase{ 44100, 1024, 2.0f }, TimeBlockCase{ 44100, 1024, 1.41421f },
                                           TimeBlockCase{ 48000, 1024, 1.41421f }, TimeBlockCase{ 22050, 512, 2.0f },
                                           TimeBlockCase{ 11025, 256, 1.41421f }));

// Running speech is mostly short vowels between silences. A vowel's first
// block may hold only its quiet beginning while the loud part lies in the
// newer half of the frame; a voiced block that comes out at the speaker's
// own pitch is heard as a burst of the unshifted voice. Each block whose
// input lies wholly within a vowel's opening and held part must come out at
// some other pitch than the input's. (A vowel's falling end is not judged:
// its last block may be too short a stretch of voice to read a period from.)
namespace {

// Short vowels of a low voice (72 to 90 Hz) from silence, each opening
// softly as after a nasal: 40 to 75 ms at a quarter of the vowel's level,
// then 20 ms rising, 60 to 170 ms held and 25 ms falling, with gaps of 70 to
// 150 ms; their starts are spread across the blocks.
struct Syllables {
    std::vector<float> samples;
    std::vector<float> beforeFall;  // the envelope where the vowel opens or is held, 0 elsewhere
};

double syllableEnvelope(double t, double soft, double hold)
{
    const double attack = 0.008, rise = 0.02, fall = 0.025, softLevel = 0.25;
    if (t < attack)
        return softLevel * (0.5 - 0.5 * std::cos(kPi * t / attack));
    if (t < soft)
        return softLevel;
    if (t < soft + rise)
        return softLevel + (1.0 - softLevel) * (0.5 - 0.5 * std::cos(kPi * (t - soft) / rise));
    if (t < soft + rise + hold)
        return 1.0;
    return std::max(0.0, 0.5 + 0.5 * std::cos(kPi * (t - soft - rise - hold) / fall));
}

Syllables shortVowels(int rate, double seconds)
{
    Syllables s;
    s.samples.assign(std::size_t(seconds * rate), 0.0f);
    s.beforeFall.assign(s.samples.size(), 0.0f);
    const double f0s[] = { 79.0, 72.0, 90.0, 84.0, 76.0 };
    const double softs[] = { 0.05, 0.07, 0.04, 0.075, 0.06, 0.045, 0.065 };
    const double holds[] = { 0.06, 0.17, 0.09, 0.12, 0.07, 0.14 };
    const double gaps[] = { 0.11, 0.07, 0.15, 0.09, 0.13 };
    double start = 0.1;
    for (int k = 0; start + 0.45 < seconds; ++k) {
        const double soft = softs[k % 7], hold = holds[k % 6];
        const double length = soft + 0.02 + hold + 0.025;
        const auto vowel = lowVowel(rate, f0s[k % 5], 0.45 * rate, length);
        const std::size_t at = std::size_t(start * rate);
        for (std::size_t n = 0; n < vowel.size() && at + n < s.samples.size(); ++n) {
            const double t = double(n) / rate;
            const double e = syllableEnvelope(t, soft, hold);
            s.samples[at + n] = float(e * vowel[n]);
            if (t < soft + 0.02 + hold)
                s.beforeFall[at + n] = float(e);
        }
        start += length + gaps[k % 5];
    }
    return s;
}

} // namespace

class VowelOnset : public ::testing::TestWithParam<TimeBlockCase> {};

TEST_P(VowelOnset, NoVoicedBlockKeepsTheSpokenPitch)
{
    const TimeBlockCase& c = GetParam();
    const int N = c.blockSize;
    TimePitchShifter shifter;
    shifter.init(N, c.rate);
    const Syllables speech = shortVowels(c.rate, 4.0);
    const std::vector<float>& in = speech.samples;
    int voicedBlocks = 0, unshifted = 0, firstUnshifted = -1;
    shiftBlockByBlock(shifter, in, c.factor, [&](int b, const float* out) {
        if (b == 0)
            return;
        // The block coming out is the input one latency (N) earlier.
        const int from = (b - 1) * N;
        const float quietest
            = *std::min_element(speech.beforeFall.begin() + from, speech.beforeFall.begin() + from + N);
        if (quietest < 0.05f)
            return;
        const double inF0 = autocorrelationF0(in.data() + from, N, c.rate);
        if (inF0 <= 0.0)
            return;
        ++voicedBlocks;
        const double outF0 = autocorrelationF0(out, N, c.rate);
        if (outF0 > 0.0 && std::fabs(outF0 / inF0 - 1.0) < 0.03) {
            ++unshifted;
            if (firstUnshifted < 0)
                firstUnshifted = b;
        }
    });
    ASSERT_GE(voicedBlocks, 15);
    EXPECT_EQ(unshifted, 0) << "of " << voicedBlocks << " voiced blocks; the first is block " << firstUnshifted;
}

INSTANTIATE_TEST_SUITE_P(ShortVowels, VowelOnset,
                         ::testing::Values(TimeBlockCase{ 11025, 512, 0.70711f },
                                           TimeBlockCase{ 11025, 512, 1.41421f },
                                           TimeBlockCase{ 22050, 1024, 0.70711f },
                                           TimeBlockCase{ 22050, 1024, 1.41421f }));

// A vowel that opens faintly, 30 dB below its held level, for a block and a
// half after silence. The block that holds only the faint opening is judged
// while the loud part fills the newer half of the frame, so none of its
// marks reaches a tenth of the strongest one's energy; the voice repeats
// there all the same and must come out shifted, not at the spoken pitch.
class FaintOpening : public ::testing::TestWithParam<TimeBlockCase> {};

TEST_P(FaintOpening, IsShiftedWithTheLoudPart)
{
    const TimeBlockCase& c = GetParam();
    const int N = c.blockSize;
    const double f0 = 210.0, faint = 0.0316;
    const int start = 4 * N, loud = start + 3 * N / 2, rise = c.rate / 200;
    std::vector<float> in = lowVowel(c.rate, f0, 0.45 * c.rate, double(12 * N) / c.rate, kSteady);
    for (int n = 0; n < int(in.size()); ++n) {
        double level = 0.0;
        if (n >= loud + rise)
            level = 1.0;
        else if (n >= loud)
            level = faint + (1.0 - faint) * (0.5 - 0.5 * std::cos(kPi * (n - loud) / rise));
        else if (n >= start)
            level = faint;
        in[n] = float(level * in[n]);
    }
    TimePitchShifter shifter;
    shifter.init(N, c.rate);
    // The faint block comes out one block late.
    const int faintBlock = start / N + 1;
    double inF0 = 0.0, outF0 = 0.0;
    shiftBlockByBlock(shifter, in, c.factor, [&](int b, const float* out) {
        if (b != faintBlock)
            return;
        inF0 = autocorrelationF0(in.data() + start, N, c.rate);
        outF0 = autocorrelationF0(out, N, c.rate);
    });
    ASSERT_NEAR(inF0, f0, 0.02 * f0);
    EXPECT_NEAR(outF0 / inF0, c.factor, 0.03 * c.factor) << "the faint opening came out at " << outF0 << " Hz";
}

INSTANTIATE_TEST_SUITE_P(SwellingVowel, FaintOpening,
                         ::testing::Values(TimeBlockCase{ 11025, 512, 1.41421f }, TimeBlockCase{ 22050, 1024, 0.70711f },
                                           TimeBlockCase{ 22050, 1024, 1.41421f }, TimeBlockCase{ 44100, 1024, 2.0f },
                                           TimeBlockCase{ 11025, 512, 0.5f },
                                           TimeBlockCase{ 22050, 1024, 2.0f }, TimeBlockCase{ 44100, 1024, 0.70711f }));

namespace {

// A vowel like lowVowel whose pitch follows f0At(t) and whose level follows
// levelAt(t), t in seconds from its start.
template <typename F0At, typename LevelAt>
std::vector<float> shapedVowel(int rate, double seconds, F0At f0At, LevelAt levelAt)
{
    std::vector<float> x(std::size_t(seconds * rate));
    double phase = 0.0;
    for (std::size_t n = 0; n < x.size(); ++n) {
        const double t = double(n) / rate;
        const double f = f0At(t);
        phase += 2.0 * kPi * f / rate;
        double v = 0.0;
        for (int h = 1; h * f < 0.45 * rate; ++h)
            v += vowelHarmonicWeight(h, h * f) * std::sin(h * phase);
        x[n] = float(0.1 * levelAt(t) * v);
    }
    return x;
}

// Copies of `vowel` from 0.1 s on, `gap` seconds apart plus a fifth of a
// block more each time, so that they start at every part of a block.
// Returns the signal (4 s) and where each copy starts.
std::vector<float> spreadAcrossBlocks(const std::vector<float>& vowel, int rate, int blockSize, double gap,
                                      std::vector<int>* starts)
{
    std::vector<float> in(std::size_t(4.0 * rate), 0.0f);
    const double length = double(vowel.size()) / rate;
    for (double start = 0.1; start + length + 0.1 < 4.0; start += length + gap + 0.2 * blockSize / rate) {
        const int at = int(start * rate);
        std::copy(vowel.begin(), vowel.end(), in.begin() + at);
        starts->push_back(at);
    }
    return in;
}

// How many of the stretches `from` .. `from` + length of the input came out
// (one latency later) as they went in: passed on rather than shifted.
int stretchesPassedOn(const std::vector<float>& in, const std::vector<float>& out, int latency,
                      const std::vector<int>& from, int length)
{
    int passedOn = 0;
    for (int at : from) {
        double cross = 0.0, inEnergy = 0.0, outEnergy = 0.0;
        for (int n = at; n < at + length; ++n) {
            cross += double(in[n]) * out[n + latency];
            inEnergy += double(in[n]) * in[n];
            outEnergy += double(out[n + latency]) * out[n + latency];
        }
        if (cross > 0.95 * std::sqrt(inEnergy * outEnergy))
            ++passedOn;
    }
    return passedOn;
}

} // namespace

// Vowels that open steeply from silence, each pulse about three times as
// strong as the one before (10 dB a period, 30 dB in all), as a man's voice
// can after a stop consonant. The opening's pulses hold far less energy
// than the loud ones, so the grains start where the voice is first seen to
// repeat from pulse to pulse; a comparison that counts the level step as a
// difference (two pulses of one shape, one 10 dB stronger than the other,
// repeat at 0.57 by 2 sum xy / sum (x^2 + y^2)) found no repeat there, and
// the opening passed through at the speaker's own pitch in 1 to 7 of 11
// vowels. Judged over the opening's last two periods (from 20 dB below the
// held level): the output there must not be the input passed on.
class SteepOpening : public ::testing::TestWithParam<TimeBlockCase> {};

TEST_P(SteepOpening, IsShiftedFromItsFirstPulses)
{
    const TimeBlockCase& c = GetParam();
    const int N = c.blockSize;
    const double f0 = 110.0, attack = 3.0 / f0, hold = 0.15, fall = 0.025;
    const auto vowel = shapedVowel(c.rate, attack + hold + fall, [&](double) { return f0; }, [&](double t) {
        if (t < attack)
            return std::pow(10.0, -1.5 * (1.0 - t / attack));
        return t > attack + hold ? 0.5 + 0.5 * std::cos(kPi * (t - attack - hold) / fall) : 1.0;
    });
    std::vector<int> starts;
    const std::vector<float> in = spreadAcrossBlocks(vowel, c.rate, N, 0.13, &starts);
    // The opening's last two periods.
    std::vector<int> judged;
    for (int at : starts)
        judged.push_back(at + int((attack - 2.0 / f0) * c.rate));
    TimePitchShifter shifter;
    shifter.init(N, c.rate);
    const std::vector<float> out = shiftBlockByBlock(shifter, in, c.factor);
    ASSERT_GE(judged.size(), 8u);
    EXPECT_EQ(stretchesPassedOn(in, out, N, judged, int(2.0 / f0 * c.rate)), 0)
        << "of " << judged.size() << " openings came out as they went in";
}

INSTANTIATE_TEST_SUITE_P(StopConsonants, SteepOpening,
                         ::testing::Values(TimeBlockCase{ 11025, 512, 0.84090f }, TimeBlockCase{ 11025, 512, 0.5f },
                                           TimeBlockCase{ 22050, 1024, 1.41421f },
                                           TimeBlockCase{ 44100, 1024, 0.84090f }, TimeBlockCase{ 44100, 1024, 2.0f },
                                           TimeBlockCase{ 48000, 1024, 0.70711f }));

// Syllables that set in on a fast fall, from 106 to 88 Hz within their
// first 70 ms, as a man's stressed syllable can. Over the 46 ms the period
// is sought in the glide repeats poorly, while each half of that stretch
// repeats well; read as unvoiced, the glide came out at the speaker's own
// pitch (1 or 2 of 10 syllables at each rate here). Judged over its
// stretch from 15 to 45 ms.
class GlidingOnset : public ::testing::TestWithParam<TimeBlockCase> {};

TEST_P(GlidingOnset, IsShiftedFromTheStart)
{
    const TimeBlockCase& c = GetParam();
    const int N = c.blockSize;
    const double from = 106.0, to = 88.0, glide = 0.07, hold = 0.15, fade = 0.005, fall = 0.025;
    const auto vowel = shapedVowel(
        c.rate, glide + hold + fall, [&](double t) { return t < glide ? from * std::pow(to / from, t / glide) : to; },
        [&](double t) {
            if (t < fade)
                return t / fade;
            return t > glide + hold ? 0.5 + 0.5 * std::cos(kPi * (t - glide - hold) / fall) : 1.0;
        });
    std::vector<int> starts;
    const std::vector<float> in = spreadAcrossBlocks(vowel, c.rate, N, 0.13, &starts);
    TimePitchShifter shifter;
    shifter.init(N, c.rate);
    const std::vector<float> out = shiftBlockByBlock(shifter, in, c.factor);
    const int window = int(0.03 * c.rate);
    int unshifted = 0, measured = 0;
    for (int start : starts) {
        const int at = start + int(0.015 * c.rate);
        const double inF0 = autocorrelationF0(in.data() + at, window, c.rate);
        const double outF0 = autocorrelationF0(out.data() + at + N, window, c.rate);
        if (inF0 <= 0.0)
            continue;
        ++measured;
        if (outF0 > 0.0 && std::fabs(outF0 / inF0 - 1.0) < 0.03)
            ++unshifted;
    }
    ASSERT_GE(measured, 8);
    EXPECT_EQ(unshifted, 0) << "of " << measured << " glides came out at the spoken pitch";
}

INSTANTIATE_TEST_SUITE_P(FallingSyllables, GlidingOnset,
                         ::testing::Values(TimeBlockCase{ 11025, 512, 0.84090f }, TimeBlockCase{ 22050, 1024, 0.84090f },
                                           TimeBlockCase{ 22050, 1024, 1.41421f }, TimeBlockCase{ 44100, 1024, 1.18921f },
                                           TimeBlockCase{ 48000, 1024, 0.84090f }));

// A deep voice that falls fast within a vowel, from 83 to 70 Hz in 60 ms,
// as a man's does at the end of a phrase. Over the whole stretch the period
// is sought in the glide no longer repeats, and half of it cannot hold two
// of the voice's periods; read as unvoiced, the glide came out at the
// speaker's own pitch (1 or 2 of 7 glides at 11025-44100 Hz here). Judged
// over 45 ms in the glide's middle: the output there must not be the input
// passed on.
class DeepGlide : public ::testing::TestWithParam<TimeBlockCase> {};

TEST_P(DeepGlide, IsShiftedThroughout)
{
    const TimeBlockCase& c = GetParam();
    const int N = c.blockSize;
    const double from = 83.0, to = 70.0, before = 0.15, glide = 0.06, after = 0.15, fade = 0.02;
    const double length = before + glide + after;
    const auto vowel = shapedVowel(
        c.rate, length,
        [&](double t) { return from * std::pow(to / from, std::min(1.0, std::max(0.0, (t - before) / glide))); },
        [&](double t) { return std::min({ 1.0, t / fade, (length - t) / fade }); });
    std::vector<int> starts;
    const std::vector<float> in = spreadAcrossBlocks(vowel, c.rate, N, 0.13, &starts);
    // 45 ms about the glide's middle.
    std::vector<int> judged;
    for (int at : starts)
        judged.push_back(at + int((before + 0.5 * glide - 0.0225) * c.rate));
    TimePitchShifter shifter;
    shifter.init(N, c.rate);
    const std::vector<float> out = shiftBlockByBlock(shifter, in, c.factor);
    ASSERT_GE(judged.size(), 7u);
    EXPECT_EQ(stretchesPassedOn(in, out, N, judged, int(0.045 * c.rate)), 0)
        << "of " << judged.size() << " glides came out as they went in";
}

INSTANTIATE_TEST_SUITE_P(PhraseEnds, DeepGlide,
                         ::testing::Values(TimeBlockCase{ 11025, 512, 1.18921f }, TimeBlockCase{ 11025, 512, 0.70711f },
                                           TimeBlockCase{ 22050, 1024, 1.41421f },
                                           TimeBlockCase{ 44100, 1024, 2.0f }, TimeBlockCase{ 48000, 1024, 0.84090f }));

// A rough voice: its pulses come alternately 1.6 % (27 cents) early and
// late while the voice holds its pitch. Raised, each input pulse is laid
// once or twice, and an output period read off the spacing of the one pair
// of marks it lies between passes that jitter on whole, in pairs of output
// periods; read off the spacings around it, the jitter comes out halved.
// The bursts' peaks are found to a sample (up to 16 cents of an output
// period here), so some of the halved jitter's periods still read outside a
// quarter semitone; passed on whole, most do.
class RoughRaisedVoice : public ::testing::TestWithParam<TimeBlockCase> {};

TEST_P(RoughRaisedVoice, KeepsHalfThePulsesJitterAtMost)
{
    const TimeBlockCase& c = GetParam();
    constexpr double f0 = 200.0, jitter = 0.016, seconds = 3.0;
    std::vector<double> pulses;
    for (double t = 0.0; t < seconds; t += (1.0 + (pulses.size() % 2 == 0 ? jitter : -jitter)) / f0)
        pulses.push_back(t);
    TimePitchShifter shifter;
    shifter.init(c.blockSize, c.rate);
    const auto out = runBlocks(shifter, burstVowel(c.rate, pulses, seconds), c.blockSize, c.factor);
    const auto heard = heardBursts(out, c.rate, double(shifter.latencySamples()) / c.rate, f0 * c.factor);
    ASSERT_GE(int(heard.size()), int(2.0 * f0 * c.factor));
    int right = 0;
    for (std::size_t k = 1; k < heard.size(); ++k)
        if (isWithinQuarterSemitone(heard[k] - heard[k - 1], 1.0 / (f0 * c.factor), c.rate))
            ++right;
    EXPECT_GE(double(right) / double(heard.size() - 1), 0.8)
        << right << " of " << heard.size() - 1 << " output periods within 25 cents of the voice's own";
}

INSTANTIATE_TEST_SUITE_P(Jitter, RoughRaisedVoice,
                         ::testing::Values(TimeBlockCase{ 44100, 1024, 2.0f }, TimeBlockCase{ 48000, 1024, 2.0f },
                                           TimeBlockCase{ 32000, 1024, 2.0f }, TimeBlockCase{ 44100, 1024, 1.41421f },
                                           TimeBlockCase{ 48000, 1024, 1.68179f }));

// A voice with shimmer: its pulses come alternately 10 % louder and softer.
// Raised an octave, an output pulse cut from the nearer input pulse alone
// repeats each pulse twice (loud, loud, soft, soft), a pattern at the
// input's own period; laid as the two pulses around it, weighted by how
// near each lies, the output moves on from pulse to pulse as resampled
// speech would, and consecutive output pulses differ by about half the
// shimmer, not by none and then by all of it, across block boundaries too.
// (A fifth up, the weights change by uneven steps and some neighbours still
// differ by more.)
class ShimmeringRaisedVoice : public ::testing::TestWithParam<TimeBlockCase> {};

TEST_P(ShimmeringRaisedVoice, MovesOnFromPulseToPulse)
{
    const TimeBlockCase& c = GetParam();
    constexpr double f0 = 220.0, shimmer = 0.1, seconds = 2.0;
    std::vector<float> in(std::size_t(seconds * c.rate), 0.0f);
    const int length = c.rate / 500;
    int pulse = 0;
    for (double at = 0.0; at < seconds; at += 1.0 / f0, ++pulse) {
        const double level = pulse % 2 == 0 ? 1.0 + shimmer : 1.0 - shimmer;
        const int first = static_cast<int>(std::ceil(at * c.rate));
        for (int i = 0; i < length && first + i < int(in.size()); ++i) {
            const double age = (first + i) / double(c.rate) - at;
            in[first + i] += float(0.3 * level * std::exp(-age * 2500.0) * std::sin(2.0 * kPi * 900.0 * age));
        }
    }
    TimePitchShifter shifter;
    shifter.init(c.blockSize, c.rate);
    const auto out = runBlocks(shifter, in, c.blockSize, c.factor);
    // Each output pulse's peak: the largest magnitude within each output
    // period, the periods laid from one peak to the next.
    const int period = static_cast<int>(std::lround(c.rate / (f0 * c.factor)));
    std::vector<float> peaks;
    int i = c.rate / 2;
    while (i + period < int(out.size()) - c.rate / 10) {
        int best = i;
        for (int j = i; j < i + period; ++j)
            if (std::fabs(out[j]) > std::fabs(out[best]))
                best = j;
        peaks.push_back(std::fabs(out[best]));
        i = best + period / 2;
    }
    ASSERT_GE(int(peaks.size()), int(f0 * c.factor));
    int steady = 0;
    for (std::size_t k = 1; k < peaks.size(); ++k)
        if (std::fabs(std::log(peaks[k] / peaks[k - 1])) < 0.15)
            ++steady;
    // An octave up every pair is steady, the block's last grain included
    // (cut from one pulse, it left 5 % unsteady, one at every block's end).
    const double least = c.factor == 2.0f ? 0.97 : 0.85;
    EXPECT_GE(double(steady) / double(peaks.size() - 1), least)
        << steady << " of " << peaks.size() - 1 << " output pulses within 15 % of the one before";
}

INSTANTIATE_TEST_SUITE_P(Shimmer, ShimmeringRaisedVoice,
                         ::testing::Values(TimeBlockCase{ 44100, 1024, 2.0f }, TimeBlockCase{ 22050, 512, 2.0f },
                                           TimeBlockCase{ 48000, 1024, 1.41421f }, TimeBlockCase{ 11025, 256, 2.0f }));

// A note that fades while it falls, or swells while it rises, holds its
// louder part at a higher pitch than the frame's centre; the shifter must
// not hand that on. Notes of 300 ms (a low voice's tenth harmonic: 520 to
// 360 Hz and back, fading or swelling with a 30 ms time constant) are
// lowered an octave and read window by window (40 ms) against the same notes
// with their frequency halved, read the same way one latency earlier. The
// windows' error, its highest and lowest tenth left out, must not lean sharp
// (it leaned 2.4-5.3 cents sharp) nor flat.
namespace {

std::vector<float> fadingGlides(int rate, double scale, double seconds)
{
    const double note = 0.3, gap = 0.1, timeConstant = 0.03, attack = 0.005;
    std::vector<float> x(std::size_t(seconds * rate), 0.0f);
    double phase = 0.0;
    for (std::size_t n = 0; n < x.size(); ++n) {
        const double t = double(n) / rate;
        const int k = int(t / (note + gap));
        const double u = (t - k * (note + gap)) / note;
        if (u >= 1.0)
            continue;
        const bool falling = k % 2 == 0;
        const double f = scale * (falling ? 520.0 - 160.0 * u : 360.0 + 160.0 * u);
        // Time from the loud end of the note.
        const double fromLoud = (falling ? u : 1.0 - u) * note;
        const double a = std::exp(-fromLoud / timeConstant) * std::min(1.0, fromLoud / attack);
        phase += 2.0 * kPi * f / rate;
        x[n] = float(0.3 * a * std::sin(phase));
    }
    return x;
}

} // namespace

class LoweredFadingGlide : public ::testing::TestWithParam<int> {};

TEST_P(LoweredFadingGlide, KeepsThePitchOfItsQuietPart)
{
    const int rate = GetParam();
    constexpr float factor = 0.5f;
    constexpr double seconds = 3.2, note = 0.3, gap = 0.1;
    FreqPitchShifter shifter;
    shifter.init(1024, rate);
    const auto out = runBlocks(shifter, fadingGlides(rate, 1.0, seconds), 1024, factor);
    const auto wanted = fadingGlides(rate, factor, seconds);
    const int window = rate / 25, hop = rate / 100, latency = shifter.latencySamples();
    std::vector<double> errors;
    for (int start = latency; start + window <= int(out.size()); start += hop) {
        const int from = start - latency;
        const double u = std::fmod(double(from + window / 2) / rate, note + gap) / note;
        if (u < 0.1 || u > 0.9)
            continue;
        const double spoken = strongestFrequency(wanted.data() + from, window, rate, 150.0, 320.0, 0.25);
        const double heard = strongestFrequency(out.data() + start, window, rate, 150.0, 320.0, 0.25);
        errors.push_back(1200.0 * std::log2(heard / spoken));
    }
    ASSERT_GE(errors.size(), 150u);
    std::sort(errors.begin(), errors.end());
    double sum = 0.0;
    const std::size_t tenth = errors.size() / 10;
    for (std::size_t i = tenth; i < errors.size() - tenth; ++i)
        sum += errors[i];
    const double lean = sum / double(errors.size() - 2 * tenth);
    EXPECT_LT(lean, 2.0) << "cents sharp";
    EXPECT_GT(lean, -5.0) << "cents flat";
}

INSTANTIATE_TEST_SUITE_P(EveryRate, LoweredFadingGlide, ::testing::Values(11025, 22050, 32000, 44100, 48000));

// A low voice falling quickly, lowered an octave: its harmonics, less than
// two bins apart, step down onto bins their lower neighbours held a frame
// before. Each must go on with its own phase; taking the neighbour's, most
// of the output stopped being periodic. The voice falls from 95 to 65 Hz in
// 300 ms and again, and again; 62 ms windows of the output must mostly read
// periodic and, read, within 25 cents of half the f0 spoken one latency
// earlier.
class LoweredFallingVoice : public ::testing::TestWithParam<int> {};

TEST_P(LoweredFallingVoice, StaysPeriodic)
{
    const int rate = GetParam();
    constexpr double seconds = 3.0, fall = 0.3;
    constexpr float factor = 0.5f;
    auto spokenF0 = [&](double t) { return 95.0 - 30.0 * std::fmod(t, fall) / fall; };
    std::vector<float> in(std::size_t(seconds * rate));
    double phase = 0.0;
    for (std::size_t n = 0; n < in.size(); ++n) {
        const double f = spokenF0(double(n) / rate);
        phase += 2.0 * kPi * f / rate;
        double v = 0.0;
        for (int h = 1; h * f < std::min(4000.0, 0.45 * rate); ++h) {
            v += vowelHarmonicWeight(h, h * f) * std::sin(h * phase);
        }
        in[n] = float(0.1 * v);
    }
    FreqPitchShifter shifter;
    shifter.init(1024, rate);
    const auto out = runBlocks(shifter, in, 1024, factor);
    const int window = rate / 16, hop = rate / 100, latency = shifter.latencySamples();
    int windows = 0, periodic = 0, right = 0;
    for (int start = rate / 2; start + window <= int(out.size()); start += hop) {
        ++windows;
        const double heard = autocorrelationF0(out.data() + start, window, rate);
        if (heard <= 0.0)
            continue;
        ++periodic;
        const double spoken = spokenF0(double(start + window / 2 - latency) / rate);
        if (std::fabs(1200.0 * std::log2(heard / (spoken * factor))) <= 25.0)
            ++right;
    }
    ASSERT_GE(windows, 200);
    EXPECT_GE(double(periodic) / windows, 0.9) << periodic << " of " << windows << " windows periodic";
    EXPECT_GE(double(right) / windows, 0.9) << right << " of " << windows << " windows within 25 cents";
}

INSTANTIATE_TEST_SUITE_P(EveryRate, LoweredFallingVoice, ::testing::Values(11025, 22050, 32000, 44100, 48000));

// Speech stops between words: a vowel ends before a pause, and its last
// pulses lie in the block going out while the frame's middle, where the
// period is sought, already holds the silence. Raised or lowered, those
// pulses must still be shifted, not pass through at the spoken pitch for
// tens of milliseconds after each shifted vowel. Vowels of 230 ms (pulses
// through a formant at five times the pitch, gliding 10 % three times a
// second) alternate with 60 ms pauses; every block whose outgoing part
// starts in a vowel and holds at least a quarter block of it must be
// shifted, a deep voice's too (70-75 Hz: half the frame holds fewer than
// two of its periods).
namespace {

struct PausedSpeechCase {
    int rate;
    int blockSize;
    float factor;
    double f0;
};

void PrintTo(const PausedSpeechCase& c, std::ostream* os)
{
    *os << c.rate << "Hz_N" << c.blockSize << "_x" << c.factor << "_f0_" << c.f0;
}

std::vector<float> vowelsAndPauses(int rate, double f0, double vowelSeconds, double pauseSeconds, double seconds)
{
    std::vector<float> x = ringingPulses(rate, f0, seconds, 0.1, 60.0);
    for (std::size_t n = 0; n < x.size(); ++n)
        if (std::fmod(double(n) / rate, vowelSeconds + pauseSeconds) >= vowelSeconds)
            x[n] = 0.0f;
    return x;
}

} // namespace

class PausedSpeech : public ::testing::TestWithParam<PausedSpeechCase> {};

TEST_P(PausedSpeech, LastPulsesBeforeAPauseAreShifted)
{
    const PausedSpeechCase& c = GetParam();
    const auto in = vowelsAndPauses(c.rate, c.f0, 0.23, 0.06, 3.0);
    TimePitchShifter shifter;
    shifter.init(c.blockSize, c.rate);
    const int N = c.blockSize;
    int ending = 0, unshifted = 0;
    shiftBlockByBlock(shifter, in, c.factor, [&](int b, const float*) {
        // Block b puts out the input of block b - 1.
        if (b < 3)
            return;
        const auto first = in.begin() + std::ptrdiff_t(b - 1) * N;
        const int voice = int(std::count_if(first, first + N, [](float v) { return v != 0.0f; }));
        if (*first == 0.0f || voice == N || voice < N / 4)
            return;
        ++ending;
        if (!shifter.lastBlockVoiced())
            ++unshifted;
    });
    ASSERT_GE(ending, 5);
    EXPECT_EQ(unshifted, 0) << "of " << ending << " blocks in which a vowel ends passed through unshifted";
}

INSTANTIATE_TEST_SUITE_P(EndsOfVowels, PausedSpeech,
                         ::testing::Values(PausedSpeechCase{ 11025, 512, 0.70711f, 110.0 },
                                           PausedSpeechCase{ 22050, 1024, 0.5f, 110.0 },
                                           PausedSpeechCase{ 32000, 1024, 0.5f, 220.0 },
                                           PausedSpeechCase{ 22050, 1024, 2.0f, 110.0 },
                                           PausedSpeechCase{ 44100, 1024, 1.41421f, 220.0 },
                                           PausedSpeechCase{ 44100, 1024, 0.5f, 75.0 },
                                           PausedSpeechCase{ 48000, 1024, 0.70711f, 70.0 },
                                           PausedSpeechCase{ 32000, 1024, 2.0f, 72.0 }));

// Lowered an octave, the output's pulses can fall on every second pulse of
// the voice; a vowel that starts after a pause must come out so, not with
// its harmonics in whatever phases the pause left them (crowded within the
// frame's resolution, their overlapping pieces then beat and the pulses
// wander against the voice's). Syllables of a low voice (steady f0, 72 to 90
// Hz, 200 ms after 150 ms pauses) are lowered an octave; from 60 ms after
// each one starts to 60 ms before it ends the output, one latency later,
// must match the same syllable spoken with every frequency halved, its
// pulses on the even or on the odd pulses of the voice.
namespace {

constexpr double kSyllableSeconds = 0.2, kPauseSeconds = 0.15;
constexpr double kSyllableF0[] = { 78.0, 84.0, 72.0, 90.0, 81.0 };

// scale 1: the voice; 0.5: lowered an octave, its pulses on the voice's
// even (odd = false) or odd ones.
std::vector<float> steadySyllables(int rate, double scale, bool odd, double seconds)
{
    std::vector<float> x(std::size_t(seconds * rate), 0.0f);
    const double fade = 0.01;
    for (int k = 0; (k + 1) * (kSyllableSeconds + kPauseSeconds) <= seconds; ++k) {
        const double f0 = kSyllableF0[k % 5];
        const std::size_t at = std::size_t((kPauseSeconds + k * (kSyllableSeconds + kPauseSeconds)) * rate);
        for (int n = 0; n < int(kSyllableSeconds * rate); ++n) {
            const double t = double(n) / rate;
            // The voice's pulses lie where it has turned a whole number of times.
            const double phase = 2.0 * kPi * (scale * f0 * t + (odd ? 0.5 : 0.0));
            double v = 0.0;
            for (int h = 1; h * f0 < std::min(4000.0, 0.45 * rate); ++h) {
                v += vowelHarmonicWeight(h, h * f0) * std::cos(h * phase);
            }
            const double edge = std::min(1.0, std::min(t, kSyllableSeconds - t) / fade);
            x[at + n] = float(0.1 * edge * v);
        }
    }
    return x;
}

double correlation(const float* a, const float* b, int length)
{
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (int j = 0; j < length; ++j) {
        ab += double(a[j]) * b[j];
        aa += double(a[j]) * a[j];
        bb += double(b[j]) * b[j];
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

} // namespace

class LoweredVowelStart : public ::testing::TestWithParam<int> {};

TEST_P(LoweredVowelStart, PulsesFallOnTheVoicesOwn)
{
    const int rate = GetParam();
    constexpr double seconds = 3.6;
    FreqPitchShifter shifter;
    shifter.init(1024, rate);
    const auto out = runBlocks(shifter, steadySyllables(rate, 1.0, false, seconds), 1024, 0.5f);
    const auto even = steadySyllables(rate, 0.5, false, seconds), odd = steadySyllables(rate, 0.5, true, seconds);
    const int latency = shifter.latencySamples(), margin = int(0.06 * rate);
    int syllables = 0, matched = 0;
    for (int k = 0; (k + 1) * (kSyllableSeconds + kPauseSeconds) <= seconds; ++k) {
        const int from = int((kPauseSeconds + k * (kSyllableSeconds + kPauseSeconds)) * rate) + margin;
        const int length = int(kSyllableSeconds * rate) - 2 * margin;
        if (from + latency + length > int(out.size()))
            break;
        ++syllables;
        const double match = std::max(correlation(out.data() + from + latency, even.data() + from, length),
                                      correlation(out.data() + from + latency, odd.data() + from, length));
        if (match >= 0.8)
            ++matched;
        else
            ADD_FAILURE() << "syllable " << k << " matches the voice lowered an octave by " << match;
    }
    ASSERT_GE(syllables, 8);
    EXPECT_EQ(matched, syllables);
}

INSTANTIATE_TEST_SUITE_P(EveryRate, LoweredVowelStart, ::testing::Values(11025, 22050, 32000, 44100, 48000));
