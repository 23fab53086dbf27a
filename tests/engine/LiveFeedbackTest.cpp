#include "EngineRig.h"
#include "SampleTap.h"
#include "SignalAnalysis.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace tvtest;

namespace {

struct DelayCase {
    const char* label;
    int period;         // the server's frames per cycle
    int bufferSize;     // what the engine asks for
    float delayMs;
    int inputChannels;
    int outputChannels;
};

void PrintTo(const DelayCase& c, std::ostream* os)
{
    *os << c.label;
}

class LiveDelay : public ::testing::TestWithParam<DelayCase> {};

} // namespace

// Live feedback with bypass: the output is the input, delayed by exactly the
// ring delay, the wait for a whole block and the one cycle RtAudio's JACK
// layer adds; both outputs carry it; and the round trip the engine computes
// agrees with the one measured plus the server's own port latencies.
TEST_P(LiveDelay, OutputIsTheInputDelayedExactly)
{
    const DelayCase c = GetParam();
    EngineRig rig({22050, c.period, 2, 2});
    std::string error;
    ASSERT_TRUE(rig.start(&error)) << error;
    rig.engine->config.bufferSize = c.bufferSize;
    rig.engine->config.inputChannels = c.inputChannels;
    rig.engine->config.outputChannels = c.outputChannels;
    rig.effects.setDelay(c.delayMs);
    rig.engine->setBypass(true);

    ASSERT_TRUE(rig.engine->startAudio()) << rig.engine->errorCode();
    const int n = rig.engine->blockFrames();
    const int delaySamples = rig.effects.delaySamples();
    EXPECT_EQ(rig.engine->streamFrames(), c.period);

    const auto signal = whiteNoise(6000, 0.5f);
    auto take = rig.playThrough(signal, 3 * 22050, 14000);
    rig.engine->requestStop();
    ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 1; }, 3000));

    const int64_t expected = delaySamples + c.period + std::max(0, n - c.period);
    EXPECT_EQ(take.graphDelay, expected) << "delaySamples " << delaySamples << " N " << n;
    EXPECT_GT(take.peak, 0.9999);

    // The echo is the input itself (gain 1, bypass): sample for sample.
    const int64_t at = take.playStart - take.recordStart + take.graphDelay;
    ASSERT_GE(at, 0);
    ASSERT_LE(size_t(at) + signal.size(), take.left.size());
    std::vector<float> echo(take.left.begin() + at, take.left.begin() + at + std::ptrdiff_t(signal.size()));
    EXPECT_EQ(maxDifference(echo, signal), 0.0f);
    EXPECT_EQ(maxDifference(take.left, take.right), 0.0f);

    const long heard = long(take.graphDelay) + rig.systemPortLatency();
    EXPECT_LE(std::labs(rig.engine->totalLatencyFrames() - heard), long(c.period))
        << "computed " << rig.engine->totalLatencyFrames() << " heard " << heard;
    EXPECT_NEAR(rig.engine->totalLatencyMs(), rig.engine->totalLatencyFrames() * 1000.0 / 22050, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, LiveDelay,
    ::testing::Values(DelayCase{"delay40", 512, 512, 40.0f, 1, 2}, DelayCase{"delay41", 512, 512, 41.0f, 1, 2},
                      DelayCase{"delay200", 512, 512, 200.0f, 1, 2},
                      // The server's period is shorter than a block: the engine waits for whole blocks.
                      DelayCase{"period256", 256, 512, 41.0f, 1, 2},
                      // Two blocks per cycle.
                      DelayCase{"period1024", 1024, 512, 41.0f, 1, 2},
                      // The server imposes more frames than the engine ever asks for.
                      DelayCase{"period2048", 2048, 512, 200.0f, 1, 2},
                      // A stereo capture device: channel 0 is the voice.
                      DelayCase{"stereoInput", 512, 512, 41.0f, 2, 2},
                      // A single output channel: never written past.
                      DelayCase{"monoOutput", 512, 512, 41.0f, 1, 1}),
    [](const ::testing::TestParamInfo<DelayCase>& info) { return std::string(info.param.label); });

namespace {
class VolumeRamp : public ::testing::TestWithParam<int> {};
} // namespace

// A volume change is heard as a ramp of 500 ms that moves on every sample
// (no zipper at cycle boundaries), also when the server runs shorter cycles
// than the engine asked for.
TEST_P(VolumeRamp, VolumeChangeRampsOver500Ms)
{
    const int period = GetParam();
    EngineRig rig({22050, period, 2, 2});
    std::string error;
    ASSERT_TRUE(rig.start(&error)) << error;
    rig.engine->setBypass(true);
    rig.engine->setTargetGain(1.0f);
    ASSERT_TRUE(rig.engine->startAudio());
    EXPECT_FLOAT_EQ(rig.engine->gainStep(), 1000.0f / (500.0f * 22050.0f));
    // Feedback fades in from silence; the change measured below starts
    // from the full target.
    EXPECT_LT(rig.engine->currentGain(), 1.0f);
    ASSERT_TRUE(pumpUntil([&] { return rig.engine->currentGain() == 1.0f; }, 5000));

    auto inputs = rig.engineInputs();
    auto outputs = rig.engineOutputs();
    ASSERT_FALSE(inputs.empty());
    JackTestPlayer player(std::vector<float>(22050, 0.5f), true);
    JackTestRecorder recorder(1, 22050 * 2);
    ASSERT_TRUE(player.open() && recorder.open());
    player.connect(player.outputPortNames()[0], inputs[0]);
    recorder.connect(outputs[0], recorder.inputPortNames()[0]);
    player.play();
    recorder.record();
    ASSERT_TRUE(recorder.waitForFrames(22050 / 2, 5000));
    rig.engine->setTargetGain(0.0f);
    ASSERT_TRUE(recorder.waitForFrames(22050 * 2, 8000));
    player.close();
    recorder.close();
    EXPECT_EQ(rig.engine->currentGain(), 0.0f);

    const auto out = recorder.channel(0);
    size_t rampStart = 0, rampEnd = 0;
    for (size_t i = 22050 / 4; i < out.size(); ++i) {
        if (rampStart == 0 && out[i] < 0.4999f)
            rampStart = i;
        if (rampStart != 0 && out[i] == 0.0f) {
            rampEnd = i;
            break;
        }
    }
    ASSERT_GT(rampStart, 0u);
    ASSERT_GT(rampEnd, rampStart);
    const double rampMs = double(rampEnd - rampStart) * 1000.0 / 22050.0;
    EXPECT_NEAR(rampMs, 500.0, period * 1000.0 / 22050.0);
    // The gain falls by one step on every sample, across cycle boundaries too.
    const size_t from = rampStart + size_t(period) * 3;
    for (size_t i = from; i < from + size_t(period) * 2; ++i)
        ASSERT_NEAR(out[i] - out[i + 1], 0.5f * rig.engine->gainStep(), 2e-6f) << i - from;
    rig.engine->requestStop();
    ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 1; }, 3000));
}

INSTANTIATE_TEST_SUITE_P(Engine, VolumeRamp, ::testing::Values(512, 128),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "period" + std::to_string(info.param);
                         });

namespace {
struct PitchCase {
    const char* label;
    int rate;
    int bufferSize;
    PitchAlgorithm algorithm;
    int pitch;
    double inputHz;
    double expectedHz;
};
void PrintTo(const PitchCase& c, std::ostream* os)
{
    *os << c.label;
}
class LivePitch : public ::testing::TestWithParam<PitchCase> {};
} // namespace

// On a steady voiced input the heard fundamental moves by the pitch factor.
TEST_P(LivePitch, FundamentalFollowsThePitchFactor)
{
    const PitchCase c = GetParam();
    EngineRig rig({c.rate, c.bufferSize, 2, 2});
    std::string error;
    ASSERT_TRUE(rig.start(&error)) << error;
    rig.engine->config.bufferSize = c.bufferSize;
    rig.effects.setAlgorithm(c.algorithm);
    rig.effects.setPitch(c.pitch);
    ASSERT_TRUE(rig.engine->startAudio()) << rig.engine->errorCode();

    auto tone = harmonicTone(c.rate, c.inputHz, 3.0, 12, 0.5f);
    auto take = rig.playThrough(tone, size_t(c.rate) * 3, 0, 0);
    rig.engine->requestStop();
    ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 1; }, 3000));

    // A steady stretch well after the start.
    const int64_t lead = take.playStart - take.recordStart;
    ASSERT_GE(lead, 0);
    const size_t from = size_t(lead) + size_t(c.rate);
    const size_t length = size_t(c.rate) * 3 / 4;
    ASSERT_LT(from + length, take.left.size());
    const double heard = lowestStrongPeakHz(take.left.data() + from, length, c.rate, 60.0, 800.0);
    EXPECT_NEAR(heard, c.expectedHz, c.expectedHz * 0.02) << "input " << c.inputHz;
    EXPECT_EQ(maxDifference(take.left, take.right), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, LivePitch,
    ::testing::Values(PitchCase{"timeDomainOctaveUp", 11025, 256, PitchAlgorithm::TimeDomain, 100, 150.0, 300.0},
                      PitchCase{"frequencyDomainOctaveDown", 22050, 512, PitchAlgorithm::FrequencyDomain, -100,
                                300.0, 150.0},
                      // A low man's voice at the rate and buffer most devices run, its
                      // harmonics filling only the bottom of the spectrum.
                      PitchCase{"timeDomainLowVoice44100", 44100, 128, PitchAlgorithm::TimeDomain, 100, 90.0,
                                180.0},
                      PitchCase{"frequencyDomainLowVoice44100", 44100, 128, PitchAlgorithm::FrequencyDomain, 100,
                                90.0, 180.0}),
    [](const ::testing::TestParamInfo<PitchCase>& info) { return std::string(info.param.label); });

namespace {
// Holds up one cycle for longer than the server's period, as a page fault
// or a descheduled thread would.
class StallingTap : public SampleTap {
public:
    explicit StallingTap(int stallMs) : stallMs_(stallMs) {}
    void pushSamples(int, const float*, float) override
    {
        if (!stall.exchange(false))
            return;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(stallMs_);
        while (std::chrono::steady_clock::now() < until) {
        }
    }
    std::atomic<bool> stall{false};

private:
    int stallMs_;
};
} // namespace

TEST(LiveFeedback, LateCyclesAreCountedAsXruns)
{
    EngineRig rig({22050, 256, 2, 2});
    std::string error;
    ASSERT_TRUE(rig.start(&error)) << error;
    StallingTap tap(40); // about 3.5 periods of 256 frames
    rig.engine->setSampleTap(&tap);
    rig.engine->config.bufferSize = 256;
    ASSERT_TRUE(rig.engine->startAudio());
    pumpFor(300);
    const int before = rig.engine->xrunCount();
    tap.stall = true;
    EXPECT_TRUE(pumpUntil([&] { return rig.engine->xrunCount() > before; }, 3000));
    EXPECT_TRUE(rig.engine->isRunning());
    rig.engine->requestStop();
    ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 1; }, 3000));
    rig.engine->setSampleTap(nullptr);
}
