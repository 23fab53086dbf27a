#include "AppSettings.h"
#include "AudioApi.h"
#include "PitchAlgorithm.h"
#include "StreamSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr PitchAlgorithm kTime = PitchAlgorithm::TimeDomain;
constexpr PitchAlgorithm kFrequency = PitchAlgorithm::FrequencyDomain;

struct StreamChoice {
    int rate;
    PitchAlgorithm algorithm;
    int bufferSize;
};

void choose(AppSettings& s, const StreamChoice& c)
{
    s.sampleRate = c.rate;
    s.algorithm = c.algorithm;
    s.bufferSize = c.bufferSize;
}

} // namespace

// A measured figure belongs to the frames per cycle the engine's stream runs,
// which the chain's block may raise above the buffer size: measured with the
// time domain at 22050 Hz and 128-frame buffers, the stream ran 512 frames,
// and the figure holds for every choice that runs 512-frame cycles, while a
// choice with another cycle falls back to the computed latency.
TEST(StreamSettingsRoundTrip, FiguresAreFiledUnderTheStreamsFramesPerCycle)
{
    QTemporaryDir dir;
    AppSettings s({dir.path() + QStringLiteral("/Config.ini"), dir.path() + QStringLiteral("/Documents")});
    s.read();
    ASSERT_TRUE(s.setApiNumber(AudioApi::kAlsa));
    s.setInputDeviceName(QStringLiteral("USB Audio"));
    s.setOutputDeviceName(QStringLiteral("USB Audio"));
    s.numberOfBuffers = 3;

    choose(s, {22050, kTime, 128});
    EXPECT_EQ(roundTripSetupFrom(s).framesPerCycle, 512);
    EXPECT_EQ(MeasuredRoundTrips::keyFor(roundTripSetupFrom(s)),
              QStringLiteral("LINUX_ALSA|USB Audio|USB Audio|22050|512|3"));
    ASSERT_TRUE(s.measuredRoundTrips.remember(roundTripSetupFrom(s), 1500));

    const struct Case {
        const char* what;
        StreamChoice choice;
        int streamFrames;
        long found;
    } cases[] = {
        {"the measured choice", {22050, kTime, 128}, 512, 1500},
        {"a larger buffer inside the same block", {22050, kTime, 256}, 512, 1500},
        {"a buffer of one block", {22050, kTime, 512}, 512, 1500},
        {"a buffer of two blocks", {22050, kTime, 1024}, 1024, -1},
        {"frequency domain: its smallest block", {22050, kFrequency, 128}, 256, -1},
        {"frequency domain: a 256 block", {22050, kFrequency, 256}, 256, -1},
        {"frequency domain running the same cycle", {22050, kFrequency, 512}, 512, 1500},
        {"time domain at 44100 Hz", {44100, kTime, 128}, 1024, -1},
    };
    for (const Case& c : cases) {
        choose(s, c.choice);
        EXPECT_EQ(roundTripSetupFrom(s).framesPerCycle, c.streamFrames) << c.what;
        EXPECT_EQ(s.measuredRoundTrips.frames(roundTripSetupFrom(s)), c.found) << c.what;
        EXPECT_EQ(streamConfigFrom(s).measuredRoundTripFrames, c.found) << c.what;
    }
}
