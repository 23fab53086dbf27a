// The engine's parts on their own, without an audio server: the recorder and
// the player with their file threads, and the latency report.

#include "AudioApi.h"
#include "ChainLatencyPlan.h"
#include "LatencyReport.h"
#include "Player.h"
#include "Recorder.h"
#include "TestWavFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

class EngineParts : public ::testing::Test {
protected:
    void SetUp() override { folder = makeTempFolder("parts"); }
    void TearDown() override { removeTree(folder); }
    std::string path(const char* name) const { return folder + "/" + name; }
    std::string folder;
};

std::vector<float> ramp(size_t frames)
{
    std::vector<float> v(frames);
    for (size_t i = 0; i < frames; ++i)
        v[i] = float(int(i % 2000) - 1000) / 1000.0f;
    return v;
}

// What a callback pushes in cycles, the file holds whole and in order, with
// a header that agrees, once the recorder is closed.
TEST_F(EngineParts, RecorderWritesEveryPushedSampleInOrder)
{
    Recorder recorder;
    ASSERT_TRUE(recorder.open(path("take.wav"), 22050));
    const auto signal = ramp(22050 * 3);
    for (size_t at = 0; at < signal.size(); at += 256) {
        recorder.push(signal.data() + at, int(std::min<size_t>(256, signal.size() - at)));
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    recorder.close();
    EXPECT_EQ(recorder.framesLost(), 0);
    EXPECT_EQ(recorder.framesWritten(), std::int64_t(signal.size()));
    const ParsedWav w = readWav44(path("take.wav"));
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.dataSize, signal.size() * 2);
    EXPECT_EQ(w.riffSize, w.dataSize + 36);
    ASSERT_EQ(w.samples.size(), signal.size());
    for (size_t i = 0; i < signal.size(); ++i)
        ASSERT_EQ(w.samples[i], std::int16_t(double(signal[i]) * 32767.0)) << i;
}

// Pushes beyond what the queue holds, faster than any disk: the surplus is
// dropped and counted, never waited for.
TEST_F(EngineParts, RecorderDropsAndCountsWhatTheQueueCannotHold)
{
    Recorder recorder;
    recorder.setBufferSeconds(0.1);
    ASSERT_TRUE(recorder.open(path("burst.wav"), 22050));
    const auto signal = ramp(22050 * 4);
    recorder.push(signal.data(), int(signal.size()));
    EXPECT_GT(recorder.framesLost(), 22050 * 3);
    recorder.close();
    EXPECT_EQ(recorder.framesWritten() + recorder.framesLost(), std::int64_t(signal.size()));
    EXPECT_FALSE(recorder.writeFailed());
}

TEST_F(EngineParts, RecorderRefusesAFolderThatDoesNotExist)
{
    Recorder recorder;
    EXPECT_FALSE(recorder.open(path("missing/take.wav"), 22050));
    EXPECT_FALSE(recorder.isOpen());
    recorder.close();
}

// The player hands out the file block by block, and the block that meets the
// end comes short with the rest silent; later takes give nothing.
TEST_F(EngineParts, PlayerDeliversTheWholeFileThenTheEnd)
{
    const auto signal = ramp(22050 * 2 + 100);
    ASSERT_TRUE(writeWav16(path("voice.wav"), 22050, 1, signal));
    Player player;
    ASSERT_TRUE(player.open(path("voice.wav")));
    EXPECT_EQ(player.format().sampleRate, 22050);
    EXPECT_EQ(player.dataOffset(), 44);
    player.start(4096); // a queue far smaller than the file: the reader keeps it filled
    std::vector<float> heard, block(512);
    for (;;) {
        // A reader that falls behind (a busy machine) gives a silent block,
        // counted, and the file waits: the next take goes on from there.
        const int underrunsBefore = player.underruns();
        const int got = player.take(block.data(), 512);
        if (player.underruns() > underrunsBefore) {
            ASSERT_EQ(got, 512);
            for (float v : block)
                ASSERT_EQ(v, 0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        heard.insert(heard.end(), block.begin(), block.begin() + got);
        if (got < 512) {
            for (int i = got; i < 512; ++i)
                ASSERT_EQ(block[size_t(i)], 0.0f);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    EXPECT_EQ(player.take(block.data(), 512), 0);
    EXPECT_EQ(player.framesTaken(), std::int64_t(signal.size()));
    ASSERT_EQ(heard.size(), signal.size());
    for (size_t i = 0; i < signal.size(); ++i)
        ASSERT_NEAR(heard[i], signal[i], 1.0f / 32767.0f) << i;
    player.close();
    EXPECT_FALSE(player.isOpen());
}

namespace {

// Takes blocks as the callback would until a seek to `frame` has been
// carried out and the position has moved past it; returns that last block
// (the first one heard from there), or an empty one when it never came.
std::vector<float> takeUntilPast(Player& player, std::int64_t frame, int blockFrames)
{
    std::vector<float> block(size_t(blockFrames), 0.0f);
    bool arrived = false; // the seek has been carried out: the position stood at frame
    for (int i = 0; i < 5000; ++i) {
        player.take(block.data(), blockFrames);
        arrived = arrived || player.positionFrames() == frame;
        if (arrived && player.positionFrames() > frame)
            return block;
        // About the pace of a 512-frame cycle: the old place must not run
        // far ahead before the reader gets round to the seek.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

void expectSignalFrom(const std::vector<float>& block, const std::vector<float>& signal, size_t from)
{
    ASSERT_FALSE(block.empty()) << "the player never got to frame " << from;
    for (size_t i = 0; i < block.size(); ++i)
        ASSERT_NEAR(block[i], signal[from + i], 1.0f / 32767.0f) << "frame " << from + i;
}

} // namespace

// Paused, the player gives silence and keeps its place; a seek (forward, or
// back after the file has ended) goes on from exactly the frame asked for,
// with nothing read before it heard after it.
TEST_F(EngineParts, PlayerPausesAndSeeksWithoutLosingItsPlace)
{
    const auto signal = ramp(22050 * 2);
    ASSERT_TRUE(writeWav16(path("voice.wav"), 22050, 1, signal));
    Player player;
    ASSERT_TRUE(player.open(path("voice.wav")));
    EXPECT_EQ(player.totalFrames(), std::int64_t(signal.size()));
    player.start(4096);
    std::vector<float> block(512);

    ASSERT_EQ(player.take(block.data(), 512), 512);
    expectSignalFrom(block, signal, 0);
    player.setPaused(true);
    for (int i = 0; i < 3; ++i) {
        std::fill(block.begin(), block.end(), 1.0f);
        ASSERT_EQ(player.take(block.data(), 512), 512);
        for (float v : block)
            ASSERT_EQ(v, 0.0f);
    }
    EXPECT_EQ(player.positionFrames(), 512);
    player.setPaused(false);
    ASSERT_EQ(player.take(block.data(), 512), 512);
    expectSignalFrom(block, signal, 512);

    player.requestSeek(30000);
    expectSignalFrom(takeUntilPast(player, 30000, 512), signal, 30000);
    EXPECT_EQ(player.positionFrames(), 30512);

    // To the end: the last block comes short.
    player.requestSeek(std::int64_t(signal.size()) - 100);
    const auto last = takeUntilPast(player, std::int64_t(signal.size()) - 100, 512);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(player.take(block.data(), 512), 0);
    // And back from there: the reader is still at hand.
    player.requestSeek(1000);
    expectSignalFrom(takeUntilPast(player, 1000, 512), signal, 1000);
    player.close();
}

TEST_F(EngineParts, PlayerRefusesWhatIsNoWaveFile)
{
    std::FILE* f = std::fopen(path("text.wav").c_str(), "wb");
    std::fputs("no header here, only words", f);
    std::fclose(f);
    Player player;
    EXPECT_FALSE(player.open(path("text.wav")));
    EXPECT_FALSE(player.open(path("missing.wav")));
    EXPECT_FALSE(player.isOpen());
}

// The listener's delay, part by part, as the chain and the stream change.
TEST(LatencyReportTest, AddsTheDevicesTheBlocksTheShifterAndTheRing)
{
    struct Case {
        const char* what;
        long reported;
        unsigned cycle;
        int buffers;
        bool jackDuplex;
        int blockWait;
        bool playback;
        LatencyReport::Chain chain;
        long expected;
    } cases[] = {
        {"JACK duplex, bypass", 1536, 512, 2, true, 0, false, {false, 441, 512, true}, 1536 + 512 + 441},
        {"JACK duplex, shifting", 1536, 512, 2, true, 0, false, {false, 441, 512, false}, 1536 + 512 + 441 + 512},
        {"blocks span cycles", 384, 128, 2, true, 896, false, {false, 0, 1024, false}, 384 + 128 + 896 + 1024},
        {"no report: cycle x buffers", 0, 256, 4, false, 0, false, {false, 0, 256, false}, 1024 + 256},
        {"pass-through adds nothing", 1536, 512, 2, true, 0, false, {true, 441, 512, false}, 1536 + 512},
        {"playback: the devices only", 1536, 512, 2, false, 0, true, {true, 441, 512, false}, 1536},
    };
    for (const auto& c : cases) {
        LatencyReport report;
        report.noteStream(c.reported, c.cycle, c.buffers, c.jackDuplex, c.blockWait, c.playback);
        EXPECT_EQ(report.totalFrames(c.chain), c.expected) << c.what;
        EXPECT_NEAR(report.totalMs(c.chain, 22050), c.expected * 1000.0 / 22050, 1e-9) << c.what;
        EXPECT_FALSE(report.roundTripMeasured());
        // What a compensated ring leaves out: everything but itself.
        if (!c.chain.passThrough)
            EXPECT_EQ(report.chainFrames(c.chain.bypass, c.chain.shifterSamples), c.expected - c.chain.delaySamples)
                << c.what;
    }
}

// A loopback measurement's figure stands for the devices and the JACK cycle
// together; the blocks, the shifter and the ring still add to it.
TEST(LatencyReportTest, AMeasuredRoundTripReplacesTheDevicesAndTheJackCycle)
{
    LatencyReport report;
    report.noteStream(1536, 512, 3, true, 896, false, 2900);
    EXPECT_TRUE(report.roundTripMeasured());
    EXPECT_EQ(report.deviceFrames(), 2900);
    EXPECT_EQ(report.chainFrames(false, 1024), 2900 + 896 + 1024);
    EXPECT_EQ(report.chainFrames(true, 1024), 2900 + 896);
    EXPECT_EQ(report.totalFrames({false, 441, 1024, false}), 2900 + 896 + 1024 + 441);
    EXPECT_EQ(LatencyReport::deviceRoundTrip(0, 256, 4, true, -1), 256 * 4 + 256);
    EXPECT_EQ(LatencyReport::deviceRoundTrip(0, 256, 4, true, 0), 0) << "a measured 0 is a figure too";
}

// The shortest delay at the ear, before any stream exists, from the settings
// alone: devices as buffer x number (the stream's cycle is never shorter than
// a block), one more cycle on JACK, the wait for whole blocks and the
// shifter's lag (the time domain's block, the frequency domain's frame).
TEST(ChainLatencyPlanTest, AddsTheDevicesTheJackCycleTheBlocksAndTheShifter)
{
    constexpr PitchAlgorithm kTime = PitchAlgorithm::TimeDomain;
    constexpr PitchAlgorithm kFrequency = PitchAlgorithm::FrequencyDomain;
    // The plan's fields in order: rate, buffer size, number of buffers,
    // interface, algorithm, bypass, measured round trip.
    struct Case {
        const char* what;
        ChainLatencyPlan plan;
        long expected;
    } cases[] = {
        {"time domain 22050, 256 asks for blocks of 512", {22050, 256, 3, AudioApi::kAlsa, kTime, false, -1},
         512 * 3 + 512},
        {"frequency domain 22050, 512 on JACK", {22050, 512, 3, AudioApi::kJack, kFrequency, false, -1},
         512 * 3 + 512 + 1024},
        {"frequency domain 48000, 128 asks for 256", {48000, 128, 2, AudioApi::kAlsa, kFrequency, false, -1},
         256 * 2 + 2048},
        {"bypass leaves the shifter out", {44100, 1024, 4, AudioApi::kJack, kTime, true, -1}, 1024 * 4 + 1024},
        {"time domain 11025, 1024 keeps blocks of 256", {11025, 1024, 2, AudioApi::kAlsa, kTime, false, -1},
         1024 * 2 + 256},
        {"time domain 22050, 1024 keeps blocks of 512", {22050, 1024, 2, AudioApi::kAlsa, kTime, false, -1},
         1024 * 2 + 512},
        {"a measured round trip", {22050, 512, 3, AudioApi::kJack, kTime, false, 3000}, 3000 + 512},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.plan.chainFrames(), c.expected) << c.what;
        EXPECT_NEAR(c.plan.minimumMs(), c.expected * 1000.0 / c.plan.sampleRate, 1e-9) << c.what;
    }
}

} // namespace
