#include "EngineRig.h"
#include "SignalAnalysis.h"
#include "TestWavFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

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
    expectFailedStart(AudioEngine::PlayRateUnsupported);
}

TEST_F(Playback, AMissingOrCorruptFileIsRefusedWithCode2)
{
    ASSERT_TRUE(rig.engine->setPlayFile(file("missing.wav")));
    expectFailedStart(AudioEngine::PlayFileUnreadable);

    rig.events->clear();
    std::FILE* f = std::fopen(path("corrupt.wav").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("RIFF....WAVEfmt nothing that makes a header follows here.......", f);
    std::fclose(f);
    ASSERT_TRUE(rig.engine->setPlayFile(file("corrupt.wav")));
    expectFailedStart(AudioEngine::PlayFileUnreadable);
}

// An accepted rate that the server does not run fails when the stream opens.
TEST_F(Playback, ARateTheServerDoesNotRunFailsWithCode4)
{
    ASSERT_TRUE(writeWav16(path("cd.wav"), 44100, 1, std::vector<float>(4410, 0.1f)));
    ASSERT_TRUE(rig.engine->setPlayFile(file("cd.wav")));
    expectFailedStart(AudioEngine::StreamOpenFailed);
}

namespace {

// Where a stretch of the recording sits in the file: its first frame there,
// or -1 when it is not the file sample for sample.
long findInFile(const std::vector<float>& file, const std::vector<float>& got, size_t from, size_t frames)
{
    if (from + frames > got.size())
        return -1;
    const std::vector<float> piece(got.begin() + std::ptrdiff_t(from), got.begin() + std::ptrdiff_t(from + frames));
    double peak = 0;
    const int at = bestLag(piece, file, int(file.size() - frames), frames, &peak);
    if (at < 0 || peak < 0.9999)
        return -1;
    const std::vector<float> there(file.begin() + at, file.begin() + at + std::ptrdiff_t(frames));
    return maxDifference(piece, there) <= 1e-6f ? at : -1;
}

// The longest run of exact zeros in got after `from`: [begin, end).
std::pair<size_t, size_t> longestSilence(const std::vector<float>& got, size_t from)
{
    std::pair<size_t, size_t> best{0, 0};
    size_t start = from;
    for (size_t i = from; i <= got.size(); ++i) {
        if (i < got.size() && got[i] == 0.0f)
            continue;
        if (i - start > best.second - best.first)
            best = {start, i};
        start = i + 1;
    }
    return best;
}

} // namespace

// Paused, the output is silence and the place is kept: the sound goes on
// from the very next sample. A seek is heard as the file from that frame.
TEST_F(Playback, PausesResumesAndSeeksWhileTheStreamRuns)
{
    const int rate = 22050;
    const size_t lead = size_t(rate) * 3 / 2; // the recorder joins in the silence
    const auto noise = whiteNoise(size_t(rate) * 6, 0.5f, 31);
    std::vector<float> content(lead, 0.0f);
    content.insert(content.end(), noise.begin(), noise.end());
    ASSERT_TRUE(writeWav16(path("voice.wav"), rate, 1, content));
    std::vector<float> sound;
    for (float v : content)
        sound.push_back(float(std::lround(v * 32767.0f)) / 32767.0f);

    ASSERT_TRUE(rig.engine->setPlayFile(file("voice.wav")));
    rig.engine->setTargetGain(1.0f);
    ASSERT_TRUE(rig.engine->startAudio()) << rig.engine->errorCode();
    EXPECT_EQ(rig.engine->playFileFrames(), std::int64_t(content.size()));
    auto outputs = rig.engineOutputs();
    ASSERT_EQ(outputs.size(), 2u);
    JackTestRecorder recorder(1, size_t(rate) * 20);
    ASSERT_TRUE(recorder.open());
    recorder.connect(outputs[0], recorder.inputPortNames()[0]);
    recorder.record();

    auto position = [&] { return rig.engine->playPositionFrames(); };
    ASSERT_TRUE(pumpUntil([&] { return position() > std::int64_t(lead) + rate; }, 8000));
    rig.engine->setPlaybackPaused(true);
    EXPECT_TRUE(rig.engine->isPlaybackPaused());
    pumpFor(100);
    const std::int64_t heldAt = position();
    pumpFor(600);
    EXPECT_EQ(position(), heldAt) << "a paused file stays where it is";
    rig.engine->setPlaybackPaused(false);
    ASSERT_TRUE(pumpUntil([&] { return position() > heldAt + rate / 2; }, 5000));

    const std::int64_t target = std::int64_t(lead) + 4 * rate;
    rig.engine->seekPlayback(target);
    ASSERT_TRUE(pumpUntil([&] { return position() > target + rate; }, 5000));
    rig.engine->requestStop();
    ASSERT_TRUE(pumpUntil([&] { return rig.events->stops == 1; }, 5000));
    recorder.stop();
    EXPECT_EQ(rig.events->errors, 0);
    const auto got = recorder.channel(0);

    // The pause: a long silence in the middle of the noise.
    size_t firstSound = 0;
    while (firstSound < got.size() && got[firstSound] == 0.0f)
        ++firstSound;
    const auto pause = longestSilence(got, firstSound);
    ASSERT_GT(pause.second - pause.first, size_t(rate) * 4 / 10) << "paused output is silence";
    const size_t piece = 2048;
    ASSERT_GE(pause.first, firstSound + piece);
    const long before = findInFile(sound, got, pause.first - piece, piece);
    const long after = findInFile(sound, got, pause.second, piece);
    ASSERT_GE(before, long(lead));
    EXPECT_EQ(after, before + long(piece)) << "the sound goes on from the next sample";

    // The seek: the file from the target on, sample for sample, after the pause.
    const std::vector<float> fromTarget(sound.begin() + target, sound.begin() + target + rate / 2);
    double peak = 0;
    const int heardAt = bestLag(fromTarget, got, int(got.size() - fromTarget.size()), fromTarget.size(), &peak);
    ASSERT_GT(heardAt, int(pause.second));
    EXPECT_GT(peak, 0.9999);
    const std::vector<float> heard(got.begin() + heardAt, got.begin() + heardAt + std::ptrdiff_t(fromTarget.size()));
    EXPECT_LE(maxDifference(heard, fromTarget), 1e-6f);
    EXPECT_EQ(rig.engine->busyTokensAvailable(), 1);
}
