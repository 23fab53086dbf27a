// A man speaking into the running program at the rate and buffer size most
// devices run (44100 Hz, 128-frame periods) hears himself an octave up or
// down, with either algorithm. The voice goes in through a JACK client and
// what the engine plays is recorded by another; the f0 of both is read
// window by window with the YIN estimator of the test support, which shares
// nothing with the shifters' own period analysis.
#include "EngineRig.h"
#include "SignalAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <ostream>
#include <vector>

using namespace tvtest;

namespace {

constexpr int kRate = 44100;
constexpr int kPeriod = 128;

// A sustained low vowel: a source whose harmonics fall by 6 dB per octave,
// shaped by resonances near 700 and 1200 Hz (an open "a"), so the
// fundamental is weaker than the harmonics around the first resonance as in
// a real man's voice; a slow vibrato of 2 % keeps the period moving, and
// short fades avoid a click at either end.
std::vector<float> lowVowel(double f0Hz, double seconds)
{
    constexpr double kTwoPi = 2.0 * M_PI;
    constexpr double kTopHz = 5000.0;
    std::vector<float> voice(size_t(seconds * kRate));
    const auto resonance = [](double hz, double centreHz, double widthHz) {
        const double x = (hz - centreHz) / widthHz;
        return 1.0 / (1.0 + x * x);
    };
    double phase = 0.0;
    const size_t fade = kRate / 50;
    for (size_t n = 0; n < voice.size(); ++n) {
        const double t = double(n) / kRate;
        const double hz = f0Hz * (1.0 + 0.02 * std::sin(kTwoPi * 3.0 * t));
        phase = std::fmod(phase + kTwoPi * hz / kRate, kTwoPi);
        double v = 0.0;
        for (int h = 1; h * hz < kTopHz; ++h) {
            const double harmonicHz = h * hz;
            const double gain = resonance(harmonicHz, 700.0, 130.0) + 0.6 * resonance(harmonicHz, 1200.0, 170.0) + 0.08;
            v += gain * std::sin(h * phase) / h;
        }
        const double edge = std::min({1.0, double(n) / fade, double(voice.size() - 1 - n) / fade});
        voice[n] = float(0.25 * edge * v);
    }
    return voice;
}

struct LowVoiceCase {
    const char* label;
    PitchAlgorithm algorithm;
    int pitch;     // the window's control, -100 .. 100
    double f0Hz;
};

void PrintTo(const LowVoiceCase& c, std::ostream* os)
{
    *os << c.label;
}

class LiveLowVoice : public ::testing::TestWithParam<LowVoiceCase> {};

} // namespace

// After the start-up, each output window is compared with the input window
// that went in one chain latency earlier: on most windows the heard f0 must
// be the spoken f0 times the factor, and none may keep the spoken f0. A voice
// passed through unshifted, even now and then, one garbled into no clear
// period, or one shifted by the wrong amount fails.
TEST_P(LiveLowVoice, ComesOutShiftedByTheFactor)
{
    const LowVoiceCase c = GetParam();
    EngineRig rig({kRate, kPeriod, 2, 2});
    std::string error;
    ASSERT_TRUE(rig.start(&error)) << error;
    rig.engine->config.bufferSize = kPeriod;
    rig.effects.setAlgorithm(c.algorithm);
    rig.effects.setPitch(c.pitch);
    const double factor = std::pow(2.0, c.pitch / 100.0);
    ASSERT_TRUE(rig.engine->startAudio()) << rig.engine->errorCode();

    const auto voice = lowVowel(c.f0Hz, 4.0);
    auto take = rig.playThrough(voice, voice.size() + size_t(kRate), 0, 0);
    const int xruns = rig.engine->xrunCount();
    rig.engine->requestStop();
    ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 1; }, 3000));

    // Where the voice's first sample comes out in the recording: the graph
    // delay is what the engine says the listener hears less the server's own
    // port latencies (exact to a period, which is 3 ms against windows of 93 ms).
    const int64_t lead = take.playStart - take.recordStart;
    ASSERT_GE(lead, 0);
    const int64_t graphDelay = rig.engine->totalLatencyFrames() - rig.systemPortLatency();
    ASSERT_GT(graphDelay, 0);
    const int64_t echoStart = lead + graphDelay;

    // Windows of four output periods an octave down; the first half second
    // of the echo is the shifter's start-up.
    const size_t window = 4096, hop = 2048;
    const double minHz = 35.0, maxHz = 500.0;
    int voiced = 0, right = 0, unshifted = 0;
    std::vector<double> ratios;
    for (size_t at = kRate / 2; at + window <= voice.size() - kRate / 50; at += hop) {
        const size_t heardAt = size_t(echoStart) + at;
        ASSERT_LE(heardAt + window, take.left.size());
        const double spokenHz = fundamentalHz(voice.data() + at, window, kRate, minHz, maxHz);
        if (spokenHz <= 0.0)
            continue;
        ++voiced;
        const double heardHz = fundamentalHz(take.left.data() + heardAt, window, kRate, minHz, maxHz);
        const double ratio = heardHz / spokenHz;
        ratios.push_back(ratio);
        if (std::fabs(ratio / factor - 1.0) < 0.03)
            ++right;
        else if (std::fabs(ratio - 1.0) < 0.03)
            ++unshifted;
    }
    // The estimator reads the synthetic vowel itself in every window.
    ASSERT_GE(voiced, 60);

    std::cout << "[low-voice] " << c.label << " N " << rig.engine->blockFrames() << " xruns " << xruns
              << ": " << right << " of " << voiced << " windows at x" << factor << "; ratios";
    for (double r : ratios)
        std::cout << ' ' << std::lround(r * 1000) / 1000.0;
    std::cout << '\n';
    EXPECT_GE(double(right) / voiced, 0.9) << right << " of " << voiced << " voiced windows within 3 % of x" << factor;
    // A voice that falls back to its spoken pitch, for one block or for the
    // rest of the run, is heard jumping back: not once.
    EXPECT_EQ(unshifted, 0) << "windows heard at the spoken pitch";
    EXPECT_EQ(maxDifference(take.left, take.right), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Engine44100p128, LiveLowVoice,
    ::testing::Values(LowVoiceCase{"timeDomainUp", PitchAlgorithm::TimeDomain, 100, 95.0},
                      LowVoiceCase{"timeDomainDown", PitchAlgorithm::TimeDomain, -100, 95.0},
                      LowVoiceCase{"frequencyDomainUp", PitchAlgorithm::FrequencyDomain, 100, 95.0},
                      LowVoiceCase{"frequencyDomainDown", PitchAlgorithm::FrequencyDomain, -100, 95.0}),
    [](const ::testing::TestParamInfo<LowVoiceCase>& info) { return std::string(info.param.label); });
