#include "PeriodDetector.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

using namespace testsignals;

namespace {

struct PeriodCase {
    int rate;
    int frame;     // two blocks of the time-domain shifter
    double f0;
    int harmonics; // few harmonics: a band-limited or soft voice
};

void PrintTo(const PeriodCase& c, std::ostream* os)
{
    *os << c.rate << "Hz_" << c.f0 << "Hz_" << c.harmonics << "harmonics";
}

class PeriodOf : public ::testing::TestWithParam<PeriodCase> {};

// Low and high voices, with many harmonics or only the first few (an empty
// upper spectrum), at every rate the application runs: the period within a
// sample, never an octave off.
TEST_P(PeriodOf, AHarmonicVoiceIsFoundWithinASample)
{
    const PeriodCase& c = GetParam();
    PeriodDetector detector;
    const int maxPeriod = c.rate / 48;
    detector.init(c.frame, c.rate, c.rate / 800, maxPeriod);
    const auto voice = harmonic(c.rate, c.f0, c.harmonics, 0.2, c.frame);
    EXPECT_NEAR(detector.detect(voice.data()), c.rate / c.f0, 1.0);
    EXPECT_GT(detector.clarity(), 0.9f);
}

INSTANTIATE_TEST_SUITE_P(
    Voices, PeriodOf,
    ::testing::Values(PeriodCase{ 44100, 2048, 70.0, 30 }, PeriodCase{ 44100, 2048, 85.0, 4 },
                      PeriodCase{ 48000, 2048, 110.0, 20 }, PeriodCase{ 32000, 2048, 75.0, 3 },
                      PeriodCase{ 22050, 1024, 95.0, 11 }, PeriodCase{ 11025, 512, 150.0, 11 },
                      PeriodCase{ 11025, 512, 300.0, 2 }, PeriodCase{ 44100, 2048, 320.0, 11 },
                      PeriodCase{ 44100, 2048, 120.0, 1 }));

// Noise, silence and a voice below the lowest usable pitch have no period.
TEST(PeriodDetector, FramesWithoutAUsablePeriodGiveZero)
{
    PeriodDetector detector;
    const int rate = 44100, frame = 2048;
    detector.init(frame, rate, rate / 800, 917);
    EXPECT_EQ(detector.detect(noise(0.3, frame).data()), 0);
    EXPECT_LT(detector.clarity(), PeriodDetector::kMinClarity);
    EXPECT_EQ(detector.detect(std::vector<float>(frame, 0.0f).data()), 0);
    EXPECT_EQ(detector.detect(harmonic(rate, 30.0, 11, 0.2, frame).data()), 0) << "30 Hz: beyond maxPeriod";
}

} // namespace
