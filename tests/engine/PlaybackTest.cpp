#include "EngineRig.h"
#include "SignalAnalysis.h"
#include "TestWavFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace tvtest;

namespace {

class Playback : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = makeTempFolder("play");
        std::string error;
        ASSERT_TRUE(rig.start(&error)) << error;
        // The window sets pass-through for playback; the delay must not apply.
        rig.effects.setPassThrough(true);
        rig.effects.setDelay(200.0f);
        rig.effects.setPitch(100);
    }
    void TearDown() override { removeTree(folder); }

    std::string path(const char* name) const { return folder + "/" + name; }
    QString file(const char* name) const { return QString::fromStdString(path(name)); }

    // A failed start: the stop first, then the error, and no stream left.
    void expectFailedStart(int code)
    {
        EXPECT_FALSE(rig.engine->startAudio());
        pumpFor(50);
        EXPECT_EQ(rig.engine->errorCode(), code);
        EXPECT_EQ(rig.events->order, (std::vector<std::string>{"stop", "error"}));
        EXPECT_EQ(rig.engine->busyTokensAvailable(), 1);
        EXPECT_TRUE(rig.engineOutputs().empty());
    }

    std::string folder;
    EngineRig rig{{22050, 512, 2, 2}};
};

} // namespace

namespace {
struct PlayCase {
    const char* label;
    int channels;
    int period; // the server's; below a block the file must not run ahead
};
void PrintTo(const PlayCase& c, std::ostream* os)
{
    *os << c.label;
}
class PlaybackOf : public ::testing::TestWithParam<PlayCase> {};
} // namespace

// Channel 0 of the file reaches both outputs unchanged; the run ends by
// itself with the file, progress reaching 1.0 and then falling to 0.0.
TEST_P(PlaybackOf, PlaysChannel0ToBothOutputsAndStopsAtTheEnd)
{
    const PlayCase c = GetParam();
    const std::string folder = makeTempFolder("play");
    const std::string path = folder + "/voice.wav";
    EngineRig rig({22050, c.period, 2, 2});
    std::string error;
    ASSERT_TRUE(rig.start(&error)) << error;
    rig.effects.setPassThrough(true);
    rig.effects.setDelay(200.0f);
    rig.effects.setPitch(100);

    // A second and a half of silence first: the recorder joins the stream's
    // ports only once startAudio() has opened them, which on a loaded
    // machine can take longer than half a second.
    const size_t lead = 33075;
    const auto left = whiteNoise(22050, 0.5f, 7);
    const auto right = whiteNoise(22050, 0.5f, 99);
    std::vector<float> content(lead, 0.0f);
    content.insert(content.end(), left.begin(), left.end());
    std::vector<float> interleaved;
    for (size_t i = 0; i < content.size(); ++i) {
        interleaved.push_back(content[i]);
        if (c.channels == 2)
            interleaved.push_back(i < lead ? 0.0f : right[i - lead]);
    }
    ASSERT_TRUE(writeWav16(path, 22050, c.channels, interleaved));
    ASSERT_TRUE(rig.engine->setPlayFile(QString::fromStdString(path)));
    rig.engine->setTargetGain(1.0f);

    ASSERT_TRUE(rig.engine->startAudio()) << rig.engine->errorCode();
    auto outputs = rig.engineOutputs();
    ASSERT_EQ(outputs.size(), 2u);
    JackTestRecorder recorder(2, 22050 * 4);
    ASSERT_TRUE(recorder.open());
    recorder.connect(outputs[0], recorder.inputPortNames()[0]);
    recorder.connect(outputs[1], recorder.inputPortNames()[1]);
    recorder.record();

    ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 1; }, 5000));
    ASSERT_LT(recorder.framesRecorded(), size_t(22050 * 4)) << "the run stopped by itself";
    recorder.stop();
    EXPECT_TRUE(rig.events->everyStopOnGuiThread);
    EXPECT_EQ(rig.events->errors, 0);
    EXPECT_EQ(rig.engine->busyTokensAvailable(), 1);

    // The file as the 16-bit samples hold it, every sample of it.
    std::vector<float> expected;
    for (float v : left)
        expected.push_back(float(std::lround(v * 32767.0f)) / 32767.0f);
    auto got = recorder.channel(0);
    double peak = 0;
    const int lag = bestLag(expected, got, int(got.size() - expected.size()), 8192, &peak);
    ASSERT_GE(lag, 0);
    EXPECT_GT(peak, 0.9999);
    std::vector<float> heard(got.begin() + lag, got.begin() + lag + std::ptrdiff_t(expected.size()));
    EXPECT_LE(maxDifference(heard, expected), 1e-6f);
    EXPECT_EQ(maxDifference(recorder.channel(0), recorder.channel(1)), 0.0f);

    const auto& p = rig.events->percentages;
    ASSERT_GE(p.size(), 3u);
    EXPECT_EQ(p.back(), 0.0f);
    const auto full = std::find(p.begin(), p.end(), 1.0f);
    ASSERT_NE(full, p.end());
    EXPECT_TRUE(std::is_sorted(p.begin(), full)) << "progress only grows while playing";
    removeTree(folder);
}

INSTANTIATE_TEST_SUITE_P(Engine, PlaybackOf,
                         ::testing::Values(PlayCase{"mono", 1, 512}, PlayCase{"stereo", 2, 512},
                                           PlayCase{"monoShortCycles", 1, 128}),
                         [](const ::testing::TestParamInfo<PlayCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(Playback, AFileAt96000HzIsRefusedWithCode10)
{
    ASSERT_TRUE(writeWav16(path("dvd.wav"), 96000, 1, std::vector<float>(9600, 0.1f)));
    ASSERT_TRUE(rig.engine->setPlayFile(file("dvd.wav")));
    expectFailedStart(AudioOperations::PlayRateUnsupported);
}

TEST_F(Playback, AMissingOrCorruptFileIsRefusedWithCode2)
{
    ASSERT_TRUE(rig.engine->setPlayFile(file("missing.wav")));
    expectFailedStart(AudioOperations::PlayFileUnreadable);

    rig.events->clear();
    std::FILE* f = std::fopen(path("corrupt.wav").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("RIFF....WAVEfmt nothing that makes a header follows here.......", f);
    std::fclose(f);
    ASSERT_TRUE(rig.engine->setPlayFile(file("corrupt.wav")));
    expectFailedStart(AudioOperations::PlayFileUnreadable);
}

// An accepted rate that the server does not run fails when the stream opens.
TEST_F(Playback, ARateTheServerDoesNotRunFailsWithCode4)
{
    ASSERT_TRUE(writeWav16(path("cd.wav"), 44100, 1, std::vector<float>(4410, 0.1f)));
    ASSERT_TRUE(rig.engine->setPlayFile(file("cd.wav")));
    expectFailedStart(AudioOperations::StreamOpenFailed);
}
