/*
 * Checks how the engine accepts or refuses wave file names, examines play files and reports starts
 * that fail. Each fixture test gets a fresh engine set to JACK and a temporary folder, and reads
 * outcomes from return values, errorCode() and the signals logged by EngineEvents. Signal counts
 * are compared after pumpFor(), which gives queued signals time to arrive.
 */
#include "AudioEngine.h"
#include "EffectProcessor.h"
#include "EngineEvents.h"
#include "TestWavFiles.h"

#include <gtest/gtest.h>

#include <QDir>

// What the engine does with file names and play files without opening a
// stream: no audio server is needed.
class EngineFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        testApplication();
        folder = makeTempFolder("files");
        engine.setEffectProcessor(&effects);
        engine.config.apiNumber = AudioApi::kJack;
    }
    void TearDown() override { removeTree(folder); }

    QString file(const char* name) const { return QString::fromStdString(folder) + "/" + name; }
    std::string path(const char* name) const { return folder + "/" + name; }

    std::string folder;
    // Declared before the engine, which is handed a pointer to it, so that it is destroyed after
    // the engine.
    EffectProcessor effects;
    AudioEngine engine;
    // Connects to the engine while being constructed, so it must come after it; destroyed first,
    // it drops its connections while the engine still exists.
    EngineEvents events{&engine};
};

TEST(EngineNames, WavNames)
{
    // The suffix matches in any case but needs something before it: "..wav" passes because a dot
    // precedes ".wav", while ".wav" alone fails. A trailing newline counts as part of the name.
    for (const char* yes : {"a.wav", "A.WAV", "dir/x.Wav", "Gravações Tonvera Pro/07Mar2024_001.wav", "..wav"})
        EXPECT_TRUE(AudioEngine::isWavName(QString::fromUtf8(yes))) << yes;
    for (const char* no : {"", ".wav", "a.wave", "a.wav.bak", "a.wav\n", "wav", "a_wav"})
        EXPECT_FALSE(AudioEngine::isWavName(QString::fromUtf8(no))) << no;
}

TEST_F(EngineFiles, NamesThatAreNotWavAreRefusedWithTheirCodes)
{
    ASSERT_TRUE(engine.setRecordFile(file("take.wav")));
    EXPECT_FALSE(engine.setRecordFile("notes.txt"));
    EXPECT_EQ(engine.errorCode(), AudioEngine::SaveNameNotWav);
    EXPECT_EQ(engine.recordFileName(), file("take.wav"));

    ASSERT_TRUE(engine.setPlayFile(file("voice.wav")));
    EXPECT_FALSE(engine.setPlayFile("voice.mp3"));
    EXPECT_EQ(engine.errorCode(), AudioEngine::PlayNameNotWav);
    EXPECT_EQ(engine.playFileName(), file("voice.wav"));

    // An empty name is refused too, but silently: the earlier name stays and no error is raised,
    // which is why only two errors are counted below.
    EXPECT_FALSE(engine.setPlayFile(QString()));
    EXPECT_FALSE(engine.setRecordFile(QString()));
    EXPECT_EQ(engine.playFileName(), file("voice.wav"));
    pumpFor(10);
    EXPECT_EQ(events.errors, 2);
    EXPECT_EQ(events.errorCodes, (std::vector<int>{8, 7}));
}

TEST_F(EngineFiles, CheckPlayFile)
{
    std::vector<float> tone(4410, 0.1f);
    ASSERT_TRUE(writeWav16(path("ok.wav"), 11025, 1, tone));
    ASSERT_TRUE(writeWav16(path("headset.wav"), 48000, 1, tone));
    ASSERT_TRUE(writeWav16(path("fast.wav"), 96000, 1, tone));
    {
        std::FILE* f = std::fopen(path("broken.wav").c_str(), "wb");
        // At 68 characters this is longer than a 44-byte wave header, so the file is refused for
        // its content and not for being too short.
        std::fputs("this is no wave file at all, only some text long enough for a header", f);
        std::fclose(f);
    }

    const struct {
        const char* name;
        bool ok;
        int code;
    } cases[] = {
        {"ok.wav", true, 0},
        {"headset.wav", true, 0},
        {"fast.wav", false, AudioEngine::PlayRateUnsupported},
        {"missing.wav", false, AudioEngine::PlayFileUnreadable},
        {"broken.wav", false, AudioEngine::PlayFileUnreadable},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(engine.setPlayFile(file(c.name)));
        EXPECT_EQ(engine.checkPlayFile(), c.ok) << c.name;
        EXPECT_EQ(engine.errorCode(), c.code) << c.name;
        EXPECT_EQ(engine.busyTokensAvailable(), 1) << c.name;
    }
    // The last case left an error behind, so a good file is checked again; the active rate then
    // comes from its header.
    ASSERT_TRUE(engine.setPlayFile(file("ok.wav")));
    ASSERT_TRUE(engine.checkPlayFile());
    EXPECT_EQ(engine.activeRate(), 11025);
    pumpFor(10);
    // checkPlayFile leaves its code for the caller and sends no error signal;
    // it ends with the file closed (progress 0).
    EXPECT_EQ(events.errors, 0);
    ASSERT_FALSE(events.percentages.empty());
    EXPECT_EQ(events.percentages.back(), 0.0f);
}

TEST_F(EngineFiles, AnEmptyPlayNameIsNotCheckedAndKeepsTheCode)
{
    // Plants a nonzero code, so that the check on the unset play name can be seen to leave it
    // alone.
    EXPECT_FALSE(engine.setRecordFile("x.txt"));
    EXPECT_FALSE(engine.checkPlayFile());
    EXPECT_EQ(engine.errorCode(), AudioEngine::SaveNameNotWav);
}

// The sample-rate rule follows the settings store's interface when there is one.
TEST_F(EngineFiles, PlaybackRatesFollowTheInterface)
{
    std::vector<float> tone(2205, 0.1f);
    ASSERT_TRUE(writeWav16(path("cd.wav"), 22050, 1, tone));
    ASSERT_TRUE(engine.setPlayFile(file("cd.wav")));
    // The file name was set under JACK and is not set again: the same 22050 Hz file is refused for
    // ASIO and accepted for ALSA, so the rule is applied at each check.
    engine.config.apiNumber = AudioApi::kAsio;
    EXPECT_FALSE(engine.checkPlayFile());
    EXPECT_EQ(engine.errorCode(), AudioEngine::PlayRateUnsupported);
    engine.config.apiNumber = AudioApi::kAlsa;
    EXPECT_TRUE(engine.checkPlayFile());
}

TEST_F(EngineFiles, StartWithBothNamesOpensNothingAndSendsOnlyTheStop)
{
    // Neither file exists on disk, yet the code stays 0: having both names set ends the start
    // before a missing play file could be reported.
    ASSERT_TRUE(engine.setPlayFile(file("a.wav")));
    ASSERT_TRUE(engine.setRecordFile(file("b.wav")));
    EXPECT_FALSE(engine.startAudio());
    pumpFor(10);
    EXPECT_EQ(events.order, (std::vector<std::string>{"stop"}));
    EXPECT_EQ(engine.errorCode(), 0);
    EXPECT_EQ(engine.busyTokensAvailable(), 1);
    EXPECT_EQ(engine.state(), AudioEngine::Stopped);
}

// A record file that cannot be created fails before any stream is opened.
TEST_F(EngineFiles, UnwritableRecordFolderGivesCode3BeforeAnyStream)
{
    // Only the name is judged here, so a missing folder is accepted and shows up when the start
    // tries to create the file.
    ASSERT_TRUE(engine.setRecordFile(file("no-such-folder/take.wav")));
    EXPECT_FALSE(engine.startAudio());
    pumpFor(10);
    EXPECT_EQ(engine.errorCode(), AudioEngine::RecordFileUnwritable);
    // The stop is heard before the error, so a receiver of the error has already been told that
    // the run is over.
    EXPECT_EQ(events.order, (std::vector<std::string>{"stop", "error"}));
    EXPECT_EQ(engine.busyTokensAvailable(), 1);
    EXPECT_FALSE(engine.isRecording());
}

TEST_F(EngineFiles, LiveStartOnAnInterfaceThatIsNotBuiltInFailsWithCode4)
{
#ifndef _WIN32
    // DirectSound exists only on Windows, so elsewhere this start must fail when opening the
    // stream; on Windows the test body is empty.
    engine.config.apiNumber = AudioApi::kDirectSound;
    EXPECT_FALSE(engine.startAudio());
    pumpFor(10);
    EXPECT_EQ(engine.errorCode(), AudioEngine::StreamOpenFailed);
    EXPECT_EQ(events.order, (std::vector<std::string>{"stop", "error"}));
    EXPECT_EQ(engine.busyTokensAvailable(), 1);
#endif
}
