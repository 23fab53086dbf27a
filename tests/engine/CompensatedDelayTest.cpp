// Compensated delay on a real stream: the delay the control asks for is the
// delay at the ear - what the test's player sends into the engine comes back
// at its recorder that much later once the server's own port latencies are
// added - for every rate, buffer, algorithm and bypass the window offers,
// down to the shortest delay the chain reaches; below that the engine gives
// the minimum and says which it is.
#include "EngineRig.h"
#include "FreqPitchShifter.h"
#include "SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

using namespace tvtest;

namespace {

struct CompensationCase {
    const char* label;
    int rate;
    int period;          // the server's frames per cycle, and the engine's buffer size
    int numberOfBuffers;
    PitchAlgorithm algorithm;
};

void PrintTo(const CompensationCase& c, std::ostream* os)
{
    *os << c.label;
}

class CompensatedFeedback : public ::testing::TestWithParam<CompensationCase> {
protected:
    // The delay at the ear of one noise burst through the running engine:
    // the graph's delay from the player to the recorder plus the latencies
    // the server reports for its capture and playback ports. A cycle the
    // engine missed (an xrun, on a loaded machine) shifts its output against
    // the graph by a period for the rest of the run, and a cycle lost
    // inside the burst blurs its echo: when a take misses `wanted` or the
    // correlation `minPeak` in a run that had an xrun, the run is started
    // again and the burst played again. A miss in a run without one is a miss.
    long earDelay(EngineRig& rig, int rate, long wanted, double minPeak, double* peak)
    {
        const auto signal = whiteNoise(4096, 0.5f, 777);
        const int maxDelay = int(0.35 * rate);
        const size_t record = size_t(maxDelay) + signal.size() + size_t(rate) / 5;
        for (int attempt = 0;; ++attempt) {
            auto take = rig.playThrough(signal, record, maxDelay);
            *peak = take.peak;
            const long heard = take.graphDelay < 0 ? -1 : long(take.graphDelay) + rig.systemPortLatency();
            if (rig.engine->xrunCount() == 0 || (std::labs(heard - wanted) <= 1 && take.peak > minPeak) || attempt == 5)
                return heard;
            std::cout << "[ear-delay] an xrun spoilt the take: the run starts again\n";
            restart(rig);
        }
    }

    void restart(EngineRig& rig)
    {
        const int stops = rig.events->stops;
        rig.engine->requestStop();
        ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == stops + 1; }, 3000));
        ASSERT_TRUE(rig.engine->startAudio()) << rig.engine->errorCode();
    }

    // What the chain adds without the ring, worked out from the stream the
    // server imposes: its port latencies, the cycle RtAudio's JACK layer
    // holds back, the wait for whole blocks and the shifter.
    static long expectedChain(const CompensationCase& c, long ports, int n, bool bypass)
    {
        long frames = ports + c.period + std::max(0, n - c.period);
        if (!bypass)
            frames += c.algorithm == PitchAlgorithm::FrequencyDomain ? FreqPitchShifter::frameLength(c.rate) : n;
        return frames;
    }
};

} // namespace

TEST_P(CompensatedFeedback, EarDelayIsTheSettingWheneverReachable)
{
    const CompensationCase c = GetParam();
    EngineRig rig({c.rate, c.period, 2, 2});
    std::string error;
    ASSERT_TRUE(rig.start(&error)) << error;
    rig.engine->config.bufferSize = c.period;
    rig.engine->config.numberOfBuffers = c.numberOfBuffers;
    rig.effects.setAlgorithm(c.algorithm);
    rig.effects.setPitch(0);
    rig.engine->setBypass(false);
    rig.engine->setDelayCompensation(true);
    const double planned = rig.engine->reachableMinimumMs();
    EXPECT_GT(planned, 0.0);

    ASSERT_TRUE(rig.engine->startAudio()) << rig.engine->errorCode();
    const int n = rig.engine->blockFrames();
    const long ports = rig.systemPortLatency();
    ASSERT_GT(ports, 0);
    EXPECT_FALSE(rig.engine->roundTripMeasured());

    for (bool bypass : {false, true}) {
        rig.engine->setBypass(bypass);
        const long chain = expectedChain(c, ports, n, bypass);
        EXPECT_EQ(rig.effects.chainLatencyFrames(), chain) << "bypass " << bypass;
        const double minimumMs = chain * 1000.0 / c.rate;
        EXPECT_NEAR(rig.engine->reachableMinimumMs(), minimumMs, 1e-9);
        // The plan before the start counts frames x buffers for the devices;
        // where that is the server's own figure it must agree.
        if (!bypass && c.numberOfBuffers == 3 && n <= c.period)
            EXPECT_NEAR(planned, minimumMs, 1e-9);

        // The shortest the control offers (below the minimum or not), just
        // above the minimum, and long.
        const int justAbove = int(std::ceil(minimumMs)) + 1;
        for (int setting : {40, justAbove, 180}) {
            if (setting > 200 || (setting == justAbove && justAbove <= 40))
                continue;
            const bool reachable = setting >= minimumMs;
            const long wanted = reachable ? std::lround(setting * double(c.rate) / 1000.0) : chain;
            rig.effects.setDelay(float(setting));

            double peak = 0;
            const double minPeak = bypass ? 0.9999 : 0.5;
            const long heard = earDelay(rig, c.rate, wanted, minPeak, &peak);
            EXPECT_LE(std::labs(heard - wanted), 1L)
                << "setting " << setting << " bypass " << bypass << " heard " << heard << " wanted " << wanted;
            EXPECT_GT(peak, minPeak) << "setting " << setting;
            // What the window shows: the setting itself, or the minimum.
            EXPECT_EQ(rig.engine->totalLatencyFrames(), wanted) << "setting " << setting;
            if (!reachable)
                EXPECT_EQ(rig.effects.delaySamples(), 0);

            // The same setting uncompensated: as before, (setting - 40 ms) of
            // ring on top of the chain.
            rig.engine->setDelayCompensation(false);
            const long before = earDelay(rig, c.rate, rig.engine->totalLatencyFrames(), minPeak, &peak);
            EXPECT_EQ(before, rig.engine->totalLatencyFrames()) << "uncompensated, setting " << setting;
            EXPECT_EQ(rig.effects.delaySamples(), int(std::floor((setting - 40) * c.rate / 1000.0 + 0.5)));
            rig.engine->setDelayCompensation(true);

            std::cout << "[ear-delay] " << c.label << " rate " << c.rate << " period " << c.period << " buffers "
                      << c.numberOfBuffers << " "
                      << (bypass                                             ? "bypass"
                          : c.algorithm == PitchAlgorithm::FrequencyDomain ? "frequency"
                                                                           : "time")
                      << " setting " << setting << " ms: uncompensated " << before * 1000.0 / c.rate
                      << " ms, compensated " << heard * 1000.0 / c.rate << " ms, minimum " << minimumMs
                      << " ms\n";
        }
    }
    const int stops = rig.events->stops;
    rig.engine->requestStop();
    ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == stops + 1; }, 3000));
}

INSTANTIATE_TEST_SUITE_P(
    Engine, CompensatedFeedback,
    ::testing::Values(
        CompensationCase{"time22050p512", 22050, 512, 3, PitchAlgorithm::TimeDomain},
        CompensationCase{"frequency22050p512", 22050, 512, 2, PitchAlgorithm::FrequencyDomain},
        // Blocks longer than the server's cycle: the wait for whole blocks counts.
        CompensationCase{"time22050p256", 22050, 256, 4, PitchAlgorithm::TimeDomain},
        CompensationCase{"frequency22050p1024", 22050, 1024, 3, PitchAlgorithm::FrequencyDomain},
        CompensationCase{"time44100p128", 44100, 128, 2, PitchAlgorithm::TimeDomain},
        CompensationCase{"frequency44100p128", 44100, 128, 3, PitchAlgorithm::FrequencyDomain},
        CompensationCase{"time44100p1024", 44100, 1024, 4, PitchAlgorithm::TimeDomain},
        CompensationCase{"frequency48000p256", 48000, 256, 3, PitchAlgorithm::FrequencyDomain},
        CompensationCase{"time48000p512", 48000, 512, 3, PitchAlgorithm::TimeDomain},
        CompensationCase{"frequency48000p512", 48000, 512, 4, PitchAlgorithm::FrequencyDomain}),
    [](const ::testing::TestParamInfo<CompensationCase>& info) { return std::string(info.param.label); });

// A loopback measurement's round trip replaces the computed device part, in
// the compensation and in the figure the window shows.
TEST(CompensatedFeedbackMeasured, AMeasuredRoundTripReplacesTheComputedOne)
{
    EngineRig rig({22050, 512, 2, 2});
    std::string error;
    ASSERT_TRUE(rig.start(&error)) << error;
    rig.engine->config.bufferSize = 512;
    rig.engine->config.numberOfBuffers = 3;
    rig.engine->setBypass(true);
    rig.engine->setDelayCompensation(true);
    rig.effects.setDelay(150.0f);
    const double computedPlan = rig.engine->reachableMinimumMs();
    EXPECT_FALSE(rig.engine->roundTripMeasured());

    const long measured = 3000; // as if converters added 952 frames to the computed 2048
    rig.engine->config.measuredRoundTripFrames = measured;
    EXPECT_TRUE(rig.engine->roundTripMeasured());
    EXPECT_NEAR(rig.engine->reachableMinimumMs(), computedPlan + (measured - 2048) * 1000.0 / 22050, 1e-9);

    ASSERT_TRUE(rig.engine->startAudio()) << rig.engine->errorCode();
    EXPECT_TRUE(rig.engine->roundTripMeasured());
    EXPECT_EQ(rig.engine->deviceLatencyFrames(), measured);
    EXPECT_EQ(rig.effects.chainLatencyFrames(), measured);
    const long wanted = std::lround(150 * 22050 / 1000.0);
    EXPECT_EQ(rig.engine->totalLatencyFrames(), wanted);
    // The graph itself is unchanged, so the ring is shorter by the difference.
    const auto signal = whiteNoise(4096, 0.5f, 9);
    auto take = rig.playThrough(signal, 22050, 8000);
    EXPECT_EQ(long(take.graphDelay) + rig.systemPortLatency(), wanted - (measured - 2048));
    rig.engine->requestStop();
    ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 1; }, 3000));
}
