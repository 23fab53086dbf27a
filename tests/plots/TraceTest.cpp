#include "LivePlots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kRing = SampleFeed::kRingSize;
constexpr int kTrace = TraceStabiliser::kTraceLength;
constexpr double kPi = 3.14159265358979323846;

struct RateCase {
    int rate;
    int searchRange;
    int decimation;
    float msFull;
    float kHzFull;
};

TEST(PlotScales, FollowTheDisplayRate)
{
    const RateCase cases[] = {
        {8000, 125, 1, 64.0f, 4.0f},       {11025, 125, 1, 46.44f, 5.5125f}, {15999, 125, 1, 32.002f, 7.9995f},
        {16000, 250, 2, 32.0f, 8.0f},      {22050, 250, 2, 23.22f, 11.025f}, {35999, 250, 2, 14.223f, 17.9995f},
        {36000, 500, 3, 14.222f, 18.0f},   {44100, 500, 3, 11.61f, 22.05f},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.rate);
        const PlotScales scales = PlotScales::forRate(c.rate);
        EXPECT_EQ(scales.searchRange, c.searchRange);
        EXPECT_EQ(scales.decimation, c.decimation);
        EXPECT_NEAR(scales.msFull, c.msFull, 0.005f);
        EXPECT_FLOAT_EQ(scales.kHzFull, c.kHzFull);
    }
}

// A voice-like periodic wave: a fundamental and a few harmonics.
double voiced(double t, double period)
{
    const double phase = 2.0 * kPi * t / period;
    return 0.5 * std::sin(phase) + 0.25 * std::sin(2 * phase + 0.7) + 0.12 * std::sin(3 * phase + 2.1);
}

std::vector<float> frameOf(double start, double period)
{
    std::vector<float> frame(kRing);
    for (int n = 0; n < kRing; ++n)
        frame[n] = float(voiced(start + n, period));
    return frame;
}

// How far apart, in samples, two points of a wave with the given period are,
// going round the period the shorter way.
double phaseGap(double a, double b, double period)
{
    const double gap = std::fmod(std::fabs(a - b), period);
    return std::min(gap, period - gap);
}

struct SteadyCase {
    int rate;
    double periodSamples; // must fit the search range at that rate
};

// Snapshots of a steady periodic signal are taken at random moments, so
// their raw starts fall anywhere in the period. Each trace drawn from them
// starts where the one before started, to within the comparison's sample step
// (the match is made on every decimation-th sample).
TEST(TraceStabiliser, ASteadyPeriodicSignalStandsStill)
{
    const SteadyCase cases[] = {{8000, 40.0}, {8000, 110.3}, {22050, 147.0}, {22050, 73.5}, {44100, 367.5}};
    std::mt19937 random(11);
    for (const SteadyCase& c : cases) {
        SCOPED_TRACE(c.rate);
        const PlotScales scales = PlotScales::forRate(c.rate);
        ASSERT_LT(c.periodSamples, scales.searchRange);
        std::uniform_real_distribution<double> when(0.0, 1e6);
        std::vector<double> trace(kTrace);

        // Where in the wave the drawn trace begins.
        auto traceStart = [&](TraceStabiliser& stabiliser) {
            const double frameStart = when(random);
            const int offset = stabiliser.stabilise(frameOf(frameStart, c.periodSamples).data(), scales, trace.data());
            return frameStart + offset;
        };

        TraceStabiliser stabiliser;
        double previous = traceStart(stabiliser);
        for (int frame = 0; frame < 200; ++frame) {
            const double start = traceStart(stabiliser);
            ASSERT_LE(phaseGap(start, previous, c.periodSamples), scales.decimation) << "frame " << frame;
            previous = start;
        }

        // Without the memory of the last trace the start jumps about the period.
        double unsteady = 0.0;
        for (int frame = 0; frame < 20; ++frame) {
            stabiliser.reset();
            const double start = traceStart(stabiliser);
            unsteady = std::max(unsteady, phaseGap(start, previous, c.periodSamples));
            previous = start;
        }
        EXPECT_GT(unsteady, c.periodSamples / 4);
    }
}

TEST(TraceStabiliser, WithoutAReferenceTheTraceStartsAtTheOldestSample)
{
    const PlotScales scales = PlotScales::forRate(22050);
    const std::vector<float> frame = frameOf(123.0, 100.0);
    TraceStabiliser stabiliser;
    std::vector<double> trace(kTrace);
    EXPECT_EQ(stabiliser.stabilise(frame.data(), scales, trace.data()), 0);
    for (int k = 0; k < kTrace; ++k)
        ASSERT_EQ(trace[k], double(frame[k]));
}

// Silence after a signal matches nothing (every score 0): back to offset 0,
// and the silence becomes the reference, so the next signal starts at 0 too.
TEST(TraceStabiliser, NoPositiveMatchMeansOffsetZero)
{
    const PlotScales scales = PlotScales::forRate(44100);
    TraceStabiliser stabiliser;
    std::vector<double> trace(kTrace);
    stabiliser.stabilise(frameOf(0.0, 200.0).data(), scales, trace.data());
    const std::vector<float> silence(kRing, 0.0f);
    EXPECT_EQ(stabiliser.stabilise(silence.data(), scales, trace.data()), 0);
    EXPECT_EQ(stabiliser.stabilise(frameOf(57.0, 200.0).data(), scales, trace.data()), 0);
}

// The chosen start is always within the search range and the trace is the
// 512 samples from it.
TEST(TraceStabiliser, TraceIsTheSnapshotFromTheChosenStart)
{
    std::mt19937 random(3);
    std::normal_distribution<float> noise(0.0f, 0.3f);
    for (int rate : {8000, 22050, 44100}) {
        const PlotScales scales = PlotScales::forRate(rate);
        TraceStabiliser stabiliser;
        std::vector<double> trace(kTrace);
        for (int frame = 0; frame < 5; ++frame) {
            std::vector<float> snapshot(kRing);
            for (float& s : snapshot)
                s = noise(random);
            const int start = stabiliser.stabilise(snapshot.data(), scales, trace.data());
            ASSERT_GE(start, 0);
            ASSERT_LT(start, scales.searchRange);
            for (int k = 0; k < kTrace; ++k)
                ASSERT_EQ(trace[k], double(snapshot[start + k]));
        }
    }
}

} // namespace
