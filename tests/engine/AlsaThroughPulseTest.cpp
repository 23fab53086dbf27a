// The ALSA interface as a desktop user meets it: RtAudio's ALSA "default"
// device, which on a PulseAudio or PipeWire desktop is the sound server's
// ALSA plugin. Here a private PulseAudio server with a null sink at 48000 Hz
// stands in for the desktop's, so the whole road (ALSA library, plugin,
// server) is real and needs no sound card.
#include "EngineEvents.h"
#include "EngineOnJack.h"
#include "PulseTestServer.h"
#include "TestWavFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace tvtest;

namespace {

constexpr int kRate = 48000;

class AlsaThroughPulse : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string missing;
        ASSERT_TRUE(PulseTestServer::available(&missing)) << missing << " is missing: run scripts/setup.sh";
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;
        testApplication();
        engine = std::make_unique<AudioEngine>();
        events = std::make_unique<EngineEvents>(engine.get());
        engine->setEffectProcessor(&effects);
        useShortestDelay(effects);
        // "default": the only ALSA device without a sound card.
        useFirstDevice(*engine, AudioApi::kAlsa, kRate, 4);
        folder = makeTempFolder("alsa");
    }
    void TearDown() override
    {
        engine.reset();
        server.stop();
        removeTree(folder);
    }

    PulseTestServer server{kRate};
    EffectProcessor effects;
    std::unique_ptr<AudioEngine> engine;
    std::unique_ptr<EngineEvents> events;
    std::string folder;
};

} // namespace

TEST_F(AlsaThroughPulse, TheDefaultDeviceRunsFeedbackWithARecordingAndStopsCleanly)
{
    RtAudio alsa(RtAudio::LINUX_ALSA);
    ASSERT_GE(alsa.getDeviceCount(), 1u);
    const RtAudio::DeviceInfo info = alsa.getDeviceInfo(0);
    EXPECT_EQ(info.name, "default");
    EXPECT_NE(std::find(info.sampleRates.begin(), info.sampleRates.end(), unsigned(kRate)), info.sampleRates.end());

    const std::string take = folder + "/take.wav";
    effects.setDelay(120.0f);
    effects.setPitch(-50);
    engine->setTargetGain(0.5f);
    ASSERT_TRUE(engine->setRecordFile(QString::fromStdString(take)));
    ASSERT_TRUE(engine->startAudio()) << "error " << engine->errorCode();
    const auto started = std::chrono::steady_clock::now();
    pumpUntil([] { return false; }, 3000);
    EXPECT_EQ(events->stops, 0) << "the run goes on until it is stopped";
    engine->requestStop();
    ASSERT_TRUE(pumpUntil([&] { return events->stops == 1; }, 5000)) << "a stop never hangs";
    const double ranSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(events->errors, 0) << "error " << engine->errorCode();
    EXPECT_EQ(engine->busyTokensAvailable(), 1);

    ParsedWav w = readWav44(take);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.sampleRate, kRate);
    EXPECT_EQ((long long)w.dataSize, w.fileSize - 44);
    // The server's clock drives the stream. It may hold the first cycles back
    // while it settles (up to about two seconds here), never more than the run.
    const double recordedSeconds = double(w.dataSize) / 2 / kRate;
    EXPECT_GT(recordedSeconds, 0.8) << "ran " << ranSeconds << " s";
    EXPECT_LT(recordedSeconds, ranSeconds + 0.1);
}

// A rate the server's ALSA plugin resamples is still a rate the engine runs.
TEST_F(AlsaThroughPulse, APlaybackOfA48kFileEndsByItself)
{
    const std::string path = folder + "/voice48k.wav";
    ASSERT_TRUE(writeWav16(path, kRate, 1, std::vector<float>(kRate / 2, 0.25f)));
    ASSERT_TRUE(engine->setPlayFile(QString::fromStdString(path)));
    effects.setPassThrough(true);
    ASSERT_TRUE(engine->startAudio()) << "error " << engine->errorCode();
    ASSERT_TRUE(pumpUntil([&] { return events->stops == 1; }, 5000)) << "half a second of file, then the stop";
    EXPECT_EQ(events->errors, 0) << "error " << engine->errorCode();
}
