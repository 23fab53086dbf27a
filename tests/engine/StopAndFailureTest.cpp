#include "EngineRig.h"
#include "SignalAnalysis.h"
#include "TestWavFiles.h"

#include <gtest/gtest.h>

using namespace tvtest;

namespace {
class Stopping : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(rig.start(&error)) << error;
    }
    EngineRig rig{{22050, 512, 2, 2}};
};
} // namespace

// requestStop only asks; the next cycle ends the run and the window hears
// runStopped() on its own thread.
TEST_F(Stopping, RequestStopEndsTheRunWithinOneMoreCycle)
{
    ASSERT_TRUE(rig.engine->startAudio());
    EXPECT_EQ(rig.engine->busyTokensAvailable(), 0);
    ASSERT_TRUE(pumpUntil([&] { return rig.engine->cycleCount() > 5; }, 3000));
    const auto before = rig.engine->cycleCount();
    rig.engine->requestStop();
    ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 1; }, 3000));
    // One cycle ran the stop path; one more may have been under way.
    EXPECT_LE(rig.engine->cycleCount() - before, 2u);
    EXPECT_TRUE(rig.events->everyStopOnGuiThread);
    EXPECT_EQ(rig.engine->state(), AudioEngine::Stopped);
    EXPECT_EQ(rig.engine->busyTokensAvailable(), 1);
    pumpFor(200);
    EXPECT_EQ(rig.events->stops, 1);
    EXPECT_EQ(rig.events->errors, 0);

    // And the engine starts again.
    ASSERT_TRUE(rig.engine->startAudio());
    rig.engine->requestStop();
    ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 2; }, 3000));
}

TEST_F(Stopping, FailedStartsSendStopThenErrorAndLeaveNoStream)
{
    struct Case {
        const char* what;
        int outputDevice, sampleRate, inputChannels, api, code;
    } cases[] = {
        {"no such device", 5, 22050, 1, AudioApi::kJack, AudioEngine::StreamOpenFailed},
        {"rate the server does not run", 0, 44100, 1, AudioApi::kJack, AudioEngine::StreamOpenFailed},
        {"more inputs than the server has", 0, 22050, 4, AudioApi::kJack, AudioEngine::StreamOpenFailed},
        // RtAudio would fall back to JACK by itself; the device numbers would then be JACK's.
        {"interface not in this build", 0, 22050, 1, AudioApi::kDirectSound, AudioEngine::StreamOpenFailed},
        {"number outside the table", 0, 22050, 1, 12, AudioEngine::StreamOpenFailed},
    };
    for (const auto& c : cases) {
        rig.events->clear();
        rig.engine->config.outputDeviceId = c.outputDevice;
        rig.engine->config.sampleRate = c.sampleRate;
        rig.engine->config.inputChannels = c.inputChannels;
        rig.engine->config.apiNumber = c.api;
        EXPECT_FALSE(rig.engine->startAudio()) << c.what;
        pumpFor(20);
        EXPECT_EQ(rig.engine->errorCode(), c.code) << c.what;
        EXPECT_EQ(rig.events->order, (std::vector<std::string>{"stop", "error"})) << c.what;
        EXPECT_EQ(rig.engine->busyTokensAvailable(), 1) << c.what;
        EXPECT_EQ(rig.engine->state(), AudioEngine::Stopped) << c.what;
        EXPECT_TRUE(rig.engineOutputs().empty()) << c.what;
    }
}

TEST_F(Stopping, ALiveRateBelowOneFailsWithoutACode)
{
    rig.engine->config.sampleRate = 0;
    EXPECT_FALSE(rig.engine->startAudio());
    pumpFor(20);
    EXPECT_EQ(rig.events->order, (std::vector<std::string>{"stop"}));
    EXPECT_EQ(rig.engine->errorCode(), 0);
}

// Without a usable block size the stream opens, the error is reported, and
// the first cycle ends the run.
TEST_F(Stopping, NoEffectChainGivesCode9AndTheFirstCycleStops)
{
    rig.engine->setEffectProcessor(nullptr);
    rig.engine->startAudio();
    ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 1; }, 3000));
    EXPECT_EQ(rig.events->errorCodes, (std::vector<int>{AudioEngine::EffectBlockInvalid}));
    EXPECT_EQ(rig.engine->busyTokensAvailable(), 1);
    EXPECT_LE(rig.engine->cycleCount(), 2u);
}

TEST_F(Stopping, DeviceTestDuringARunRefusesAndDisturbsNothing)
{
    const auto& c = rig.engine->config;
    EXPECT_TRUE(rig.engine->testAudioConfig(0, 2, 0, 1, 22050, 512, 2, AudioApi::kJack));
    EXPECT_FALSE(rig.engine->testAudioConfig(0, 2, 0, 1, 44100, 512, 2, AudioApi::kJack));
    EXPECT_FALSE(rig.engine->testAudioConfig(3, 2, 0, 1, 22050, 512, 2, AudioApi::kJack));
    EXPECT_TRUE(rig.engineOutputs().empty()) << "a test leaves no stream behind";

    ASSERT_TRUE(rig.engine->startAudio());
    ASSERT_TRUE(pumpUntil([&] { return rig.engine->cycleCount() > 3; }, 3000));
    EXPECT_FALSE(rig.engine->testAudioConfig(c.outputDeviceId, c.outputChannels, c.inputDeviceId, c.inputChannels,
                                             c.sampleRate, c.bufferSize, c.numberOfBuffers, c.apiNumber));
    const auto cycles = rig.engine->cycleCount();
    ASSERT_TRUE(pumpUntil([&] { return rig.engine->cycleCount() > cycles + 3; }, 3000));
    EXPECT_TRUE(rig.engine->isRunning());
    EXPECT_EQ(rig.engine->busyTokensAvailable(), 0);
    EXPECT_EQ(rig.events->stops, 0);

    rig.engine->requestStop();
    ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 1; }, 3000));
}

// A server that dies mid-run: RtAudio closes its stream without a word to
// the callback. The engine notices the silence, completes the recording and
// tells the window.
TEST_F(Stopping, AServerThatDiesEndsTheRunAndTheWindowHearsOfIt)
{
    const std::string folder = makeTempFolder("died");
    const std::string take = folder + "/take.wav";
    ASSERT_TRUE(rig.engine->setRecordFile(QString::fromStdString(take)));
    ASSERT_TRUE(rig.engine->startAudio());
    ASSERT_TRUE(pumpUntil([&] { return rig.engine->cycleCount() > 10; }, 3000));
    rig.server.kill();

    ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 1 && rig.events->errors == 1; }, 8000));
    EXPECT_EQ(rig.events->order, (std::vector<std::string>{"stop", "error"}));
    EXPECT_EQ(rig.engine->errorCode(), AudioEngine::StreamStartFailed);
    EXPECT_EQ(rig.engine->busyTokensAvailable(), 1);
    EXPECT_EQ(rig.engine->state(), AudioEngine::Stopped);
    EXPECT_FALSE(rig.engine->isRecording());

    ParsedWav w = readWav44(take);
    ASSERT_TRUE(w.ok);
    EXPECT_GT(w.dataSize, 0u);
    EXPECT_EQ((long long)w.dataSize, w.fileSize - 44);
    EXPECT_EQ(w.riffSize, w.dataSize + 36);

    // With no server left the next start fails cleanly.
    rig.events->clear();
    rig.engine->clearRecordFile();
    EXPECT_FALSE(rig.engine->startAudio());
    pumpFor(20);
    EXPECT_EQ(rig.engine->errorCode(), AudioEngine::StreamOpenFailed);
    EXPECT_EQ(rig.events->order, (std::vector<std::string>{"stop", "error"}));
    removeTree(folder);
}

// Closing the application just as the device stops delivering cycles: the
// destructor waits a bounded time for a stop path that never comes, then
// completes the recording itself.
TEST_F(Stopping, DestroyingTheEngineOfADeadStreamReturnsAndKeepsTheRecording)
{
    const std::string folder = makeTempFolder("dead");
    const std::string take = folder + "/take.wav";
    ASSERT_TRUE(rig.engine->setRecordFile(QString::fromStdString(take)));
    ASSERT_TRUE(rig.engine->startAudio());
    ASSERT_TRUE(pumpUntil([&] { return rig.engine->cycleCount() > 10; }, 3000));
    rig.server.kill();

    rig.engine.reset(); // returns: the wait is bounded

    ParsedWav w = readWav44(take);
    ASSERT_TRUE(w.ok);
    EXPECT_GT(w.dataSize, 0u);
    EXPECT_EQ((long long)w.dataSize, w.fileSize - 44);
    EXPECT_EQ(w.riffSize, w.dataSize + 36);
    removeTree(folder);
}
