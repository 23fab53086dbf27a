/*
 * Drives the engine's recording into WAV files and checks both the files, read back from disk, and
 * the order of the events the rig collected. A take begins with the run when its file is set
 * before startAudio, or inside a live run through setRecordFile and then startRecording. It ends
 * through stopRecording, with the run, on a failed write or with the engine's destruction, and in
 * all four cases the header has to match the file. Tests pump before they look at events, and a
 * run that fails must report its stop before its error.
 */
#include "EngineRig.h"
#include "SignalAnalysis.h"
#include "TestWavFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace tvtest;

namespace {

class Recording : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = makeTempFolder("rec");
        std::string error;
        ASSERT_TRUE(rig.start(&error)) << error;
    }
    // The fixture's members are destroyed only after this, so the engine may still exist when the
    // folder goes; the tests therefore end their run themselves.
    void TearDown() override { removeTree(folder); }

    std::string path(const char* name) const { return folder + "/" + name; }
    QString file(const char* name) const { return QString::fromStdString(path(name)); }
    static bool exists(const std::string& p)
    {
        struct stat st;
        return stat(p.c_str(), &st) == 0;
    }
    // The sizes in the header agree with the file and with each other.
    static void expectConsistentHeader(const ParsedWav& w, int rate)
    {
        ASSERT_TRUE(w.ok);
        EXPECT_EQ(w.formatTag, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.sampleRate, rate);
        EXPECT_EQ(w.byteRate, std::uint32_t(rate * 2));
        EXPECT_EQ(w.blockAlign, 2);
        EXPECT_EQ(w.bitsPerSample, 16);
        EXPECT_EQ((long long)w.dataSize, w.fileSize - 44);
        // The RIFF size leaves out its own first 8 bytes, so it counts 36 of the header's 44. One
        // second at 22050 Hz has 44100 data bytes, a RIFF size of 44136 and a file of 44144 bytes.
        EXPECT_EQ(w.riffSize, w.dataSize + 36);
    }

    std::string folder;
    EngineRig rig{{22050, 512, 2, 2}};
};

} // namespace

// The recording holds the raw voice, before delay, pitch and volume, and its
// header is kept current during the run and complete after it.
TEST_F(Recording, HoldsTheRawInputWithAHeaderKeptCurrent)
{
    // With delay, pitch and gain all changed, a recording taken behind the effects would fail the
    // sample comparison at the end.
    rig.effects.setDelay(200.0f);
    rig.effects.setPitch(100);
    rig.engine->setTargetGain(0.3f);
    ASSERT_TRUE(rig.engine->setRecordFile(file("take.wav")));
    ASSERT_TRUE(rig.engine->startAudio()) << rig.engine->errorCode();
    EXPECT_TRUE(rig.engine->isRecording());

    const auto signal = whiteNoise(22050, 0.6f);
    rig.playThrough(signal, 22050 * 2, 0, 0);
    // More than a second has been written: a reader already sees it.
    ParsedWav during = readWav44(path("take.wav"));
    ASSERT_TRUE(during.ok);
    EXPECT_GE(during.dataSize, 22050u * 2);
    // Samples may reach the file before the header counts them, so the header may lag behind
    // during the run. It must never promise more than the file holds.
    EXPECT_LE((long long)during.dataSize, during.fileSize - 44);
    EXPECT_EQ(during.riffSize, during.dataSize + 36);

    rig.engine->requestStop();
    ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 1; }, 3000));
    EXPECT_FALSE(rig.engine->isRecording());

    ParsedWav w = readWav44(path("take.wav"));
    expectConsistentHeader(w, 22050);
    const auto recorded = toFloats(w.samples);
    double peak = 0;
    // Recording began with the run, before the signal was played, so the signal's place in the
    // take has to be searched for.
    const int lag = bestLag(signal, recorded, int(recorded.size() - signal.size()), signal.size(), &peak);
    ASSERT_GE(lag, 0);
    EXPECT_GT(peak, 0.9999);
    std::vector<float> raw(recorded.begin() + lag, recorded.begin() + lag + std::ptrdiff_t(signal.size()));
    // The tolerance is one 16-bit step, about 3e-5, which leaves room for the conversion to 16
    // bits and for nothing else.
    EXPECT_LE(maxDifference(raw, signal), 1.0f / 32767.0f);
}

TEST_F(Recording, StartedDuringALiveRun)
{
    ASSERT_TRUE(rig.engine->startAudio());
    pumpFor(200);
    ASSERT_TRUE(rig.engine->setRecordFile(file("later.wav")));
    ASSERT_TRUE(rig.engine->startRecording());
    EXPECT_TRUE(rig.engine->isRecording());
    pumpFor(500);
    rig.engine->requestStop();
    ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 1; }, 3000));
    ParsedWav w = readWav44(path("later.wav"));
    expectConsistentHeader(w, 22050);
    // 500 ms would be about 22050 bytes at two bytes a sample; half of that is required, which
    // leaves slack for timing.
    EXPECT_GT(w.dataSize, 22050u / 2);
    EXPECT_TRUE(rig.events->order == std::vector<std::string>{"stop"});
}

// A take ends inside the run: its file is complete at once and grows no
// more, the feedback keeps cycling, and the next take starts in the same run.
TEST_F(Recording, StoppedDuringALiveRunWhileTheRunGoesOn)
{
    ASSERT_TRUE(rig.engine->startAudio());
    pumpFor(200);
    // A stop without a take only returns false: it raises no error event, as the check of the
    // order at the end confirms.
    EXPECT_FALSE(rig.engine->stopRecording()) << "nothing to stop yet";
    for (const char* take : {"first.wav", "second.wav"}) {
        ASSERT_TRUE(rig.engine->setRecordFile(file(take)));
        ASSERT_TRUE(rig.engine->startRecording()) << take;
        pumpFor(500);
        ASSERT_TRUE(rig.engine->stopRecording()) << take;
        EXPECT_FALSE(rig.engine->isRecording());
        EXPECT_TRUE(rig.engine->isRunning()) << "the feedback goes on";

        // Nothing is pumped between stopRecording and this read, so the file must be finished by
        // the time the call returns.
        const ParsedWav ended = readWav44(path(take));
        expectConsistentHeader(ended, 22050);
        EXPECT_GT(ended.dataSize, 22050u / 2) << take;
        // The count still stands after the stop and covers the latest take alone; a running total
        // would fail on the second pass.
        EXPECT_EQ((long long)ended.dataSize, rig.engine->recordedFrames() * 2) << "all that was recorded";
        const std::uint64_t cycles = rig.engine->cycleCount();
        pumpFor(300);
        // At 512 frames a cycle, 300 ms is about 13 cycles, so more than 5 shows a live stream
        // without depending on exact timing.
        EXPECT_GT(rig.engine->cycleCount(), cycles + 5) << "the stream keeps cycling";
        EXPECT_EQ(readWav44(path(take)).fileSize, ended.fileSize) << "nothing is added after the stop";
        EXPECT_FALSE(rig.engine->stopRecording());
    }
    rig.engine->requestStop();
    ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 1; }, 3000));
    EXPECT_EQ(rig.events->order, (std::vector<std::string>{"stop"})) << "no error along the way";
    EXPECT_EQ(rig.engine->busyTokensAvailable(), 1);
}

TEST_F(Recording, StartedDuringALiveRunIntoAnUnwritableFolderEndsTheRun)
{
    ASSERT_TRUE(rig.engine->startAudio());
    pumpFor(200);
    // The folder "gone" does not exist, yet setting the path succeeds; the failure appears only
    // when the recording starts.
    ASSERT_TRUE(rig.engine->setRecordFile(file("gone/later.wav")));
    EXPECT_FALSE(rig.engine->startRecording());
    pumpFor(50);
    EXPECT_EQ(rig.engine->errorCode(), AudioEngine::RecordFileUnwritable);
    EXPECT_EQ(rig.events->order, (std::vector<std::string>{"stop", "error"}));
    EXPECT_EQ(rig.engine->busyTokensAvailable(), 1);
    EXPECT_EQ(rig.engine->state(), AudioEngine::Stopped);
    // The failed take brings down the whole run, so the engine's ports must be gone too.
    EXPECT_TRUE(rig.engineOutputs().empty());
}

TEST_F(Recording, UnwritableFolderGivesCode3AndNoStream)
{
    ASSERT_TRUE(rig.engine->setRecordFile(file("gone/take.wav")));
    EXPECT_FALSE(rig.engine->startAudio());
    pumpFor(50);
    EXPECT_EQ(rig.engine->errorCode(), AudioEngine::RecordFileUnwritable);
    // A start that fails still sends a stop event ahead of the error, the same order as when a
    // live run fails.
    EXPECT_EQ(rig.events->order, (std::vector<std::string>{"stop", "error"}));
    EXPECT_TRUE(rig.engineOutputs().empty());
}

// A full disk: the write fails, the run stops and the window is told why;
// what was recorded before stays a complete, playable file.
TEST_F(Recording, AFullDiskKeepsWhatWasRecordedAndStopsTheRun)
{
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN); // a failed write instead of a killed process
    rlimit small = old;
    // Only the soft limit is lowered, since an unprivileged process could not raise a lowered hard
    // limit again. Less the 44 header bytes, 39956 bytes remain, or 19978 samples, about 0.9 s.
    small.rlim_cur = 40000; // under a second at 22050 Hz
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    ASSERT_TRUE(rig.engine->setRecordFile(file("full.wav")));
    // Both results are kept and asserted only after the limit and the signal handler are restored,
    // because a failed assertion returns at once and these settings apply to the whole process.
    const bool started = rig.engine->startAudio();
    const bool stopped = pumpUntil([&] { return rig.events->stops == 1; }, 5000);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_TRUE(started);
    ASSERT_TRUE(stopped);
    pumpFor(50);
    ParsedWav w = readWav44(path("full.wav"));
    // The header lies at the start of the file, below the limit, so its sizes can still be
    // rewritten after appending has failed.
    expectConsistentHeader(w, 22050);
    EXPECT_GT(w.fileSize, 30000);
    EXPECT_LE(w.fileSize, 40000);
    EXPECT_EQ(rig.engine->state(), AudioEngine::Stopped);
    EXPECT_EQ(rig.engine->busyTokensAvailable(), 1);
    EXPECT_EQ(rig.events->order, (std::vector<std::string>{"stop", "error"}));
    EXPECT_EQ(rig.engine->errorCode(), AudioEngine::RecordFileUnwritable);
}

// Closing the application mid-recording still leaves a file every player opens.
TEST_F(Recording, DestroyingTheEngineMidRecordingLeavesACompleteWav)
{
    ASSERT_TRUE(rig.engine->setRecordFile(file("closed.wav")));
    ASSERT_TRUE(rig.engine->startAudio());
    pumpFor(700);
    // No stop is requested first, so the engine's destructor alone has to end the run and complete
    // the file. The engine is null afterwards, which leaves only the file to check.
    rig.engine.reset();
    ParsedWav w = readWav44(path("closed.wav"));
    expectConsistentHeader(w, 22050);
    // 700 ms gives about 30870 bytes; the bound of 22050 is half a second of sound.
    EXPECT_GT(w.dataSize, 22050u);
}
