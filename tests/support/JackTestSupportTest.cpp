/*
 * Tries out the audio test tools themselves. Private JACK servers are started, run side by side,
 * crashed and stopped, with a look at what they leave in the environment and in /dev/shm. One test
 * sends noise from a player through a server to a recorder and compares it sample by sample, and
 * the last one runs the pitch finder on made-up tones and on silence.
 */
#include "JackTestPlayer.h"
#include "JackTestRecorder.h"
#include "JackTestServer.h"
#include "SignalAnalysis.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>

using namespace tvtest;

TEST(JackTestServer, StartsAnswersAndStops)
{
    // The braces fill Options in its declared order: rate, period, capture channels, playback
    // channels. The probe below has to read back these same four values.
    JackTestServer server({44100, 256, 1, 2});
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    EXPECT_STREQ(std::getenv("JACK_DEFAULT_SERVER"), server.name().c_str());
    EXPECT_STREQ(std::getenv("JACK_NO_START_SERVER"), "1");

    JackTestRecorder probe(1, 16, "tv-probe");
    ASSERT_TRUE(probe.open(&error)) << error;
    EXPECT_EQ(probe.sampleRate(), 44100u);
    EXPECT_EQ(probe.bufferSize(), 256u);
    EXPECT_EQ(probe.findPorts("system:capture_.*").size(), 1u);
    EXPECT_EQ(probe.findPorts("system:playback_.*").size(), 2u);
    probe.close();

    server.stop();
    EXPECT_FALSE(server.running());
}

TEST(JackTestServer, TwoServersRunSideBySide)
{
    JackTestServer a, b;
    EXPECT_NE(a.name(), b.name());
    std::string error;
    ASSERT_TRUE(a.start(&error)) << error;
    ASSERT_TRUE(b.start(&error)) << error;
    EXPECT_TRUE(a.running());
    EXPECT_TRUE(b.running());
}

// A crashed server leaves its semaphores in /dev/shm; stop() clears ours.
TEST(JackTestServer, StopAfterACrashLeavesNothingBehind)
{
    const char* before = std::getenv("JACK_DEFAULT_SERVER");
    // Copied at once, because the pointer from getenv may not outlive a change to the environment.
    // Unset and empty both become "" here and in the check at the end.
    const std::string previous = before ? before : "";
    JackTestServer server;
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    server.kill();
    EXPECT_FALSE(server.running());
    server.stop();

    DIR* dir = opendir("/dev/shm");
    ASSERT_NE(dir, nullptr);
    int leftovers = 0;
    // The underscores around the name keep a server whose name merely begins with ours from being
    // counted.
    while (dirent* e = readdir(dir))
        leftovers += std::string(e->d_name).find("_" + server.name() + "_") != std::string::npos;
    closedir(dir);
    EXPECT_EQ(leftovers, 0);

    // Nor does it keep one of the machine's eight server slots.
    std::ifstream registry("/dev/shm/jack-shm-registry", std::ios::binary);
    // A registry that cannot be opened reads as an empty string, which passes the check.
    std::string slots((std::istreambuf_iterator<char>(registry)), std::istreambuf_iterator<char>());
    EXPECT_EQ(slots.find(":" + server.name() + ":"), std::string::npos);
    const char* after = std::getenv("JACK_DEFAULT_SERVER");
    EXPECT_EQ(after ? std::string(after) : std::string(), previous);
}

TEST(JackTestClients, PlayerReachesRecorderIntactAndOnTime)
{
    JackTestServer server({22050, 512});
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;

    auto signal = whiteNoise(5000, 0.5f);
    JackTestPlayer player(signal);
    JackTestRecorder recorder(1, 22050);
    ASSERT_TRUE(player.open(&error)) << error;
    ASSERT_TRUE(recorder.open(&error)) << error;
    ASSERT_TRUE(player.connect(player.outputPortNames()[0], recorder.inputPortNames()[0], &error)) << error;

    recorder.record();
    // 1024 frames are two periods of 512: the recorder is known to be running before the player
    // starts, so the first samples are not missed.
    ASSERT_TRUE(recorder.waitForFrames(1024, 5000));
    player.play();
    ASSERT_TRUE(player.waitUntilFinished(5000));
    ASSERT_TRUE(recorder.waitForFrames(11000, 5000));
    recorder.stop();

    auto got = recorder.channel(0);
    // The player runs before the recorder in the same cycle: no delay at all.
    const int64_t offset = player.startFrame() - recorder.startFrame();
    // Both bounds come before the iterators below: an offset outside them would make the copy read
    // beyond the recording.
    ASSERT_GE(offset, 0);
    ASSERT_LE(size_t(offset) + signal.size(), got.size());
    std::vector<float> lined(got.begin() + offset, got.begin() + offset + std::ptrdiff_t(signal.size()));
    EXPECT_EQ(maxDifference(lined, signal), 0.0f);
    double peak = 0;
    // With lags up to 4000 and a window of 4096, bestLag needs 8096 recorded samples; the 11000
    // waited for above cover that.
    EXPECT_EQ(bestLag(signal, got, 4000, 4096, &peak), int(offset));
    EXPECT_GT(peak, 0.999);
}

TEST(SignalAnalysis, FindsTheFundamentalOfAHarmonicTone)
{
    // At 22050 Hz, 400 Hz has a period of 55.125 samples, so this also exercises periods that are
    // not whole numbers of samples.
    for (double f0 : {90.0, 150.0, 220.0, 400.0}) {
        auto tone = harmonicTone(22050, f0, 0.5, 10, 0.5f);
        EXPECT_NEAR(fundamentalHz(tone.data(), tone.size(), 22050, 60, 800), f0, f0 * 0.01) << f0;
    }
    std::vector<float> silence(8000, 0.0f);
    EXPECT_EQ(fundamentalHz(silence.data(), silence.size(), 22050, 60, 800), 0.0);
}
