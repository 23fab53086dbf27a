// The pulse-to-pulse comparisons of the time domain: the step to the next
// pulse to a fraction of a sample, and a lost stretch of input told from a
// voice whose formants move.

#include "PulseMatcher.h"
#include "StretchSums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Pulses `period` samples apart (any fraction), each a ringing burst whose
// resonance moves from fromHz to toHz along the signal.
std::vector<float> ringingBursts(double period, int length, int rate, double fromHz, double toHz)
{
    std::vector<float> x(length, 0.0f);
    for (double at = 0.0; at < length; at += period) {
        const double resonance = fromHz + (toHz - fromHz) * at / length;
        for (int i = static_cast<int>(std::ceil(at)); i < length && i < at + period; ++i) {
            const double age = (i - at) / rate;
            x[i] += float(std::exp(-age * 1500.0) * std::sin(2.0 * kPi * resonance * age));
        }
    }
    return x;
}

// The resonance moving from 700 to 1500 Hz at 44100 Hz.
std::vector<float> pulses(double period, int length)
{
    return ringingBursts(period, length, 44100, 700.0, 1500.0);
}

// A matcher over the whole of x, with the square sums it reads.
struct WholeSignal {
    explicit WholeSignal(const std::vector<float>& x) : squares(x.size() + 1)
    {
        fillSquareSums(x.data(), int(x.size()), squares.data());
    }
    PulseMatcher matcher(const std::vector<float>& x) const
    {
        return PulseMatcher(x.data(), squares.data(), 0, int(x.size()));
    }
    std::vector<double> squares;
};

TEST(PulseMatcher, NextPulseStepFindsTheFractionalPeriod)
{
    for (double period : { 36.3, 147.6, 441.25 }) {
        const auto x = pulses(period, 8192);
        const WholeSignal whole(x);
        const PulseMatcher matcher = whole.matcher(x);
        const int mark = static_cast<int>(std::round(3 * period));
        // A prediction 2 % off, as the period found for a whole frame is
        // where the voice glides; the step must come within a sixth of a
        // sample (a whole one is 5 % of a short period), or 3 cents where
        // the pulses' shape moves across a long period.
        const double tolerance = std::max(0.15, 0.002 * period);
        EXPECT_NEAR(matcher.nextPulseStep(mark, float(period * 1.02), int(period)), period, tolerance) << period;
    }
}

// A voice with harmonics near half the rate (a woman's voice at 11025 Hz,
// bursts ringing at 4.9 kHz): one lag off its pulse the match falls from
// 0.99 to 0.8, so a step search that skips lags misses the pulse and lands
// a sample or two short. Wherever the prediction falls, the step must be
// the pulses' spacing.
TEST(PulseMatcher, NextPulseStepFindsAPeakOneLagWide)
{
    constexpr double period = 35.9;
    const auto x = ringingBursts(period, 4096, 11025, 4900.0, 4900.0);
    const WholeSignal whole(x);
    const PulseMatcher matcher = whole.matcher(x);
    for (double predicted : { 35.0, 35.5, 36.2, 37.0 })
        for (int pulse = 10; pulse < 16; ++pulse) {
            const int mark = static_cast<int>(std::round(pulse * period));
            EXPECT_NEAR(matcher.nextPulseStep(mark, float(predicted), 36), period, 0.5)
                << "predicted " << predicted << ", pulse " << pulse;
        }
}

TEST(PulseMatcher, TellsALostStretchFromMovingFormants)
{
    const double period = 231.7;
    auto x = pulses(period, 4096);
    EXPECT_FALSE(WholeSignal(x).matcher(x).brokeAt(int(period)));
    // 128 samples lost, as when an audio cycle goes missing.
    x.erase(x.begin() + 2000, x.begin() + 2128);
    EXPECT_TRUE(WholeSignal(x).matcher(x).brokeAt(int(period)));
}

} // namespace
