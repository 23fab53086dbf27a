#include "DisplaySpectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr int kFrame = DisplaySpectrum::kFrameLength;
constexpr int kBins = DisplaySpectrum::kBinCount;
constexpr double kPi = 3.14159265358979323846;

std::vector<float> sine(double frequency, double rate, double amplitude, double phase = 0.0)
{
    std::vector<float> samples(kFrame);
    for (int n = 0; n < kFrame; ++n)
        samples[n] = float(amplitude * std::sin(2.0 * kPi * frequency * n / rate + phase));
    return samples;
}

std::vector<float> analyse(const std::vector<float>& samples)
{
    DisplaySpectrum spectrum;
    spectrum.analyse(samples.data());
    return std::vector<float>(spectrum.levels(), spectrum.levels() + kBins);
}

int loudestBin(const std::vector<float>& levels)
{
    return int(std::max_element(levels.begin(), levels.end()) - levels.begin());
}

// The levels the analyser promises, computed the slow way in double
// precision: a sine window summing to 1024 * 32768 / 1e6, samples in 16-bit
// units, a direct sum at the half-integer frequencies.
std::vector<double> referenceLevels(const std::vector<float>& samples)
{
    std::vector<double> window(kFrame);
    double sum = 0.0;
    for (int n = 0; n < kFrame; ++n) {
        window[n] = std::sin((n + 0.5) * kPi / kFrame);
        sum += window[n];
    }
    for (double& w : window)
        w *= kFrame * 32768.0 / 1e6 / sum;

    std::vector<double> levels(kBins);
    for (int k = 0; k < kBins; ++k) {
        std::complex<double> bin = 0.0;
        for (int n = 0; n < kFrame; ++n)
            bin += window[n] * samples[n] * 32768.0 * std::polar(1.0, -2.0 * kPi * (k + 0.5) * n / kFrame);
        const double power = std::norm(bin);
        levels[k] = power > 0.0 ? std::clamp(10.0 * std::log10(power), 0.0, 120.0) : 0.0;
    }
    return levels;
}

TEST(DisplaySpectrum, SilenceReadsZeroInEveryBin)
{
    const std::vector<float> levels = analyse(std::vector<float>(kFrame, 0.0f));
    for (int k = 0; k < kBins; ++k)
        ASSERT_EQ(levels[k], 0.0f) << "bin " << k;
}

// A full-scale sine centred on a bin: 32768 * 33.554432 / 2 in magnitude,
// about 114.8 dB, at that bin. (Right at either end of the axis the tone's
// mirror image adds to it, so the cases keep a few bins away from the ends.)
TEST(DisplaySpectrum, FullScaleSineOnABinCentreReadsAbout115Db)
{
    for (int bin : {5, 40, 255, 256, 400, 500}) {
        SCOPED_TRACE(bin);
        const double rate = 22050.0;
        const std::vector<float> levels = analyse(sine(DisplaySpectrum::binFrequency(bin, rate), rate, 1.0));
        EXPECT_EQ(loudestBin(levels), bin);
        EXPECT_NEAR(levels[bin], 20.0 * std::log10(32768.0 * 33.554432 / 2.0), 0.05);
        // Past the window's main lobe (1.5 bins either side) the level drops away.
        EXPECT_LT(levels[bin + 2], levels[bin] - 20.0f);
        EXPECT_LT(levels[bin - 2], levels[bin] - 20.0f);
    }
}

struct ToneCase {
    double rate;
    double frequency;
};

// Whatever the rate, the loudest bin is the one whose centre is nearest the tone.
TEST(DisplaySpectrum, ToneLandsInTheBinOfItsFrequency)
{
    const ToneCase cases[] = {{8000, 440}, {11025, 1000}, {22050, 1000}, {22050, 7500}, {32000, 150},
                              {44100, 3000}, {44100, 20000}};
    for (const ToneCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frequency << " Hz at " << c.rate);
        const int bin = loudestBin(analyse(sine(c.frequency, c.rate, 0.5, 0.3)));
        EXPECT_NEAR(DisplaySpectrum::binFrequency(bin, c.rate), c.frequency, c.rate / kFrame);
    }
}

// The fast transform against the direct sum, over a busy signal (tones,
// noise, a step) so every stage and the split are exercised.
TEST(DisplaySpectrum, AgreesWithTheDirectTransform)
{
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.05f);
    std::vector<float> samples(kFrame);
    for (int n = 0; n < kFrame; ++n)
        samples[n] = float(0.4 * std::sin(0.05 * n) + 0.2 * std::sin(1.3 * n + 1.0)) + noise(random) +
                     (n > 700 ? 0.1f : 0.0f);

    const std::vector<float> levels = analyse(samples);
    const std::vector<double> expected = referenceLevels(samples);
    for (int k = 0; k < kBins; ++k)
        ASSERT_NEAR(levels[k], expected[k], 0.05) << "bin " << k;
}

TEST(DisplaySpectrum, LevelsAboveTheScaleAreShownAt120)
{
    // Three times full scale: about 124.3 dB before the limit.
    const std::vector<float> levels = analyse(sine(DisplaySpectrum::binFrequency(100, 22050), 22050, 3.0));
    EXPECT_EQ(levels[100], 120.0f);
    EXPECT_LT(levels[50], 120.0f);
}

// A broken sample must not put NaN or infinity on the screen.
TEST(DisplaySpectrum, NonFiniteSamplesStayWithinTheScale)
{
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        std::vector<float> samples = sine(1000, 22050, 0.5);
        samples[300] = bad;
        const std::vector<float> levels = analyse(samples);
        for (int k = 0; k < kBins; ++k) {
            ASSERT_TRUE(std::isfinite(levels[k])) << "bin " << k;
            ASSERT_GE(levels[k], 0.0f);
            ASSERT_LE(levels[k], 120.0f);
        }
    }
}

// Each frame stands alone: the same input gives the same output whatever came before.
TEST(DisplaySpectrum, FramesAreIndependent)
{
    DisplaySpectrum spectrum;
    const std::vector<float> tone = sine(2000, 22050, 0.7);
    spectrum.analyse(tone.data());
    const std::vector<float> first(spectrum.levels(), spectrum.levels() + kBins);
    const std::vector<float> loud = sine(500, 22050, 1.0);
    spectrum.analyse(loud.data());
    spectrum.analyse(tone.data());
    EXPECT_EQ(std::vector<float>(spectrum.levels(), spectrum.levels() + kBins), first);
}

} // namespace
