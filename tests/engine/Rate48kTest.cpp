// 48000 Hz, the rate of most USB headsets and of PipeWire desktops: a JACK
// server at that rate gives feedback with the exact delay, a recording at
// that rate, and plays a 48 kHz file back sample for sample.
#include "EngineRig.h"
#include "SignalAnalysis.h"
#include "TestWavFiles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tvtest;

namespace {

constexpr int kRate = 48000;

class At48k : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = makeTempFolder("rate48k");
        std::string error;
        ASSERT_TRUE(rig.start(&error)) << error;
    }
    void TearDown() override { removeTree(folder); }

    // Waits for the stop event as well as asking for it, so a test reads the recording only after
    // the run has ended. The count must be exactly 1, which fits one run per test.
    void stop()
    {
        rig.engine->requestStop();
        ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 1; }, 3000));
    }

    std::string folder;
    EngineRig rig{{kRate, 512, 2, 2}};
};

} // namespace

// The longest delay at the highest rate is the ring's largest demand.
TEST_F(At48k, FeedbackIsTheInputDelayedExactlyAndRecordedAtTheServersRate)
{
    const std::string take = folder + "/take.wav";
    rig.engine->config.bufferSize = 512;
    rig.effects.setDelay(200.0f);
    rig.engine->setBypass(true);
    ASSERT_TRUE(rig.engine->setRecordFile(QString::fromStdString(take)));

    ASSERT_TRUE(rig.engine->startAudio()) << rig.engine->errorCode();
    const int n = rig.engine->blockFrames();
    const int delaySamples = rig.effects.delaySamples();
    // The setting of 200 is expected to come out as 0.160 s, which is 7680 samples at this rate.
    EXPECT_EQ(delaySamples, int(0.160f * kRate));

    const auto signal = whiteNoise(12000, 0.5f);
    auto heard = rig.playThrough(signal, 2 * kRate, 20000);
    stop();

    // Blocks longer than 512 frames add their excess to the delay, shorter ones add nothing: n =
    // 512 gives 7680 + 512 = 8192, n = 1024 gives 8704.
    EXPECT_EQ(heard.graphDelay, delaySamples + 512 + std::max(0, n - 512));
    EXPECT_GT(heard.peak, 0.9999);
    const long atEar = long(heard.graphDelay) + rig.systemPortLatency();
    // The engine's own latency figure may differ from the measured one by up to 512 frames either
    // way.
    EXPECT_LE(std::labs(rig.engine->totalLatencyFrames() - atEar), 512L);

    ParsedWav w = readWav44(take);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.sampleRate, kRate);
    EXPECT_EQ(w.byteRate, std::uint32_t(kRate * 2));
    EXPECT_EQ((long long)w.dataSize, w.fileSize - 44);
    const auto recorded = toFloats(w.samples);
    double peak = 0;
    // Must hold before the subtraction below, which is unsigned and would wrap for a recording
    // shorter than the signal.
    ASSERT_GT(recorded.size(), signal.size());
    EXPECT_GE(bestLag(signal, recorded, int(recorded.size() - signal.size()), signal.size(), &peak), 0);
    EXPECT_GT(peak, 0.999) << "the recording holds the input";
}

TEST_F(At48k, A48kFilePlaysBackUnchanged)
{
    const std::string path = folder + "/voice48k.wav";
    const size_t lead = kRate / 2;  // the recorder joins once the stream's ports exist
    const auto voice = whiteNoise(kRate, 0.5f, 11);
    std::vector<float> content(lead, 0.0f);
    content.insert(content.end(), voice.begin(), voice.end());
    ASSERT_TRUE(writeWav16(path, kRate, 1, content));
    ASSERT_TRUE(rig.engine->setPlayFile(QString::fromStdString(path)));
    // With pass-through on and the gain at 1, the samples should reach the port unaltered, which
    // the comparison at the end depends on.
    rig.effects.setPassThrough(true);
    rig.engine->setTargetGain(1.0f);

    ASSERT_TRUE(rig.engine->startAudio()) << rig.engine->errorCode();
    auto outputs = rig.engineOutputs();
    ASSERT_EQ(outputs.size(), 2u);
    JackTestRecorder recorder(1, kRate * 4);
    ASSERT_TRUE(recorder.open());
    recorder.connect(outputs[0], recorder.inputPortNames()[0]);
    recorder.record();
    ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 1; }, 5000)) << "the run ends with the file";
    recorder.stop();
    EXPECT_EQ(rig.events->errors, 0);

    // The file holds 16-bit samples, so the reference is rounded the same way: 0.5 becomes 16384 /
    // 32767 = 0.500015, which already misses the original by more than the tolerance below.
    std::vector<float> expected;
    for (float v : voice)
        expected.push_back(float(std::lround(v * 32767.0f)) / 32767.0f);
    const auto got = recorder.channel(0);
    ASSERT_GT(got.size(), expected.size());
    double peak = 0;
    // 8192 samples are enough to find the offset; the comparison after it covers the whole second.
    const int lag = bestLag(expected, got, int(got.size() - expected.size()), 8192, &peak);
    ASSERT_GE(lag, 0);
    std::vector<float> played(got.begin() + lag, got.begin() + lag + std::ptrdiff_t(expected.size()));
    // One 16-bit step is about 3e-5, so a sample that is off by a single step fails.
    EXPECT_LE(maxDifference(played, expected), 1e-6f);
}
