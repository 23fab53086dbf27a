#include "AudioApi.h"
#include "EngineEvents.h"
#include "JackLoopback.h"
#include "JackTestServer.h"
#include "RoundTripMeasurement.h"

#include <RtAudio.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace tvtest;
using Outcome = RoundTripMeasurement::Result::Outcome;

namespace {

// The JACK device RtAudio lists under this name (other clients shift the numbers).
int jackDeviceNamed(const std::string& name)
{
    RtAudio audio(RtAudio::UNIX_JACK);
    for (unsigned int i = 0; i < audio.getDeviceCount(); ++i)
        if (audio.getDeviceInfo(i).name == name)
            return int(i);
    return -1;
}

// What the loop itself adds besides the delay the test client is given: two
// periods.
// - The graph: the program's stream, the loop client and the program again
//   form a cycle. JACK runs each client once per period in dependency order
//   and breaks a cycle by giving one connection the previous period's data,
//   so what the program writes in period k is in its input ports in period
//   k + 1.
// - RtAudio's JACK layer hands the callback the input of the period before
//   the one whose output it asks for (the same extra period the engine's
//   latency report counts for JACK duplex streams), one more period.
// On real hardware the loop client's place is taken by the devices'
// playback and capture latencies, which is why the measured figure there is
// the devices' latency plus RtAudio's period.
long structuralCycle(int period) { return 2L * period; }

struct Loop {
    const char* label;
    int rate;
    int period;
    JackLoopback::Options loop;
    bool connected;
    Outcome expected;
};

void PrintTo(const Loop& c, std::ostream* os) { *os << c.label; }

class RoundTripOnJackLoop : public ::testing::TestWithParam<Loop> {
protected:
    RoundTripMeasurement::Result measure(const Loop& c)
    {
        testApplication();
        JackTestServer server({c.rate, c.period, 2, 2});
        std::string error;
        EXPECT_TRUE(server.start(&error)) << error;
        JackLoopback loop(c.loop);
        EXPECT_TRUE(loop.open(&error)) << error;
        const int system = jackDeviceNamed("system");
        EXPECT_GE(system, 0);
        if (c.connected)
            loop.bridge("RtApiJack:outport 0", {"RtApiJack:inport 0"});

        RoundTripMeasurement measurement;
        bool finished = false;
        QObject::connect(&measurement, &RoundTripMeasurement::finished, [&] { finished = true; });
        const StreamSession::Request request{AudioApi::kJack, system, 2, system, 1, c.rate, 512u, 2};
        EXPECT_TRUE(measurement.start(request));
        EXPECT_TRUE(pumpUntil([&] { return finished; }, 15000));
        if (c.connected)
            EXPECT_TRUE(loop.bridged());
        loop.close();
        server.stop();
        return measurement.result();
    }
};

} // namespace

// A loop of known delay is measured exactly, three times over; what goes
// wrong with the loop is named.
TEST_P(RoundTripOnJackLoop, FindsTheLoopOrSaysWhatWentWrong)
{
    const Loop c = GetParam();
    const RoundTripMeasurement::Result r = measure(c);
    RecordProperty("elapsed_ms", std::to_string(r.elapsedMs));
    std::string lags;
    for (const auto& e : r.echoes)
        lags += std::to_string(e.lagFrames) + "(" + std::to_string(e.correlation) + ") ";
    std::cout << c.label << ": outcome " << int(r.outcome) << ", round trip " << r.roundTripFrames << " frames, tries "
              << lags << ", " << r.elapsedMs << " ms, xruns " << r.xruns << "\n";

    EXPECT_EQ(r.outcome, c.expected) << lags;
    EXPECT_EQ(r.framesPerCycle, unsigned(c.period));
    if (c.expected == Outcome::Measured) {
        EXPECT_EQ(r.roundTripFrames, c.loop.delayFrames + structuralCycle(c.period));
        ASSERT_EQ(r.echoes.size(), 3u);
        for (const auto& e : r.echoes)
            EXPECT_EQ(e.lagFrames, r.roundTripFrames);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Loops, RoundTripOnJackLoop,
    ::testing::Values(
        Loop{"delay0_22050_p512", 22050, 512, {0, 1.0f, 0.0f}, true, Outcome::Measured},
        Loop{"delay37_22050_p512", 22050, 512, {37, 1.0f, 0.0f}, true, Outcome::Measured},
        Loop{"delay1000_22050_p512", 22050, 512, {1000, 1.0f, 0.0f}, true, Outcome::Measured},
        Loop{"delay37_48000_p256", 48000, 256, {37, 1.0f, 0.0f}, true, Outcome::Measured},
        Loop{"delay1000_44100_p128", 44100, 128, {1000, 1.0f, 0.0f}, true, Outcome::Measured},
        Loop{"noLoop_silence", 22050, 512, {0, 1.0f, 0.0f}, false, Outcome::NoSignal},
        Loop{"loudNoise", 22050, 512, {37, 1.0f, 0.7f}, true, Outcome::TooNoisy},
        Loop{"clipped", 22050, 512, {37, 12.0f, 0.0f}, true, Outcome::Clipped}),
    [](const ::testing::TestParamInfo<Loop>& info) { return std::string(info.param.label); });

// Devices that cannot be opened give a stream failure at once, not a hang.
TEST(RoundTripMeasurement, RefusesDevicesThatDoNotOpen)
{
    JackTestServer server({22050, 512, 2, 2});
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    RoundTripMeasurement measurement;
    // 44100 Hz on a 22050 Hz server: RtAudio refuses the stream.
    EXPECT_FALSE(measurement.start({AudioApi::kJack, 0, 2, 0, 1, 44100, 512u, 2}));
    EXPECT_EQ(measurement.result().outcome, Outcome::StreamFailed);
    EXPECT_FALSE(measurement.isRunning());
}

// A server that dies halfway through ends the measurement with a stream
// failure instead of a figure or a wait for cycles that never come.
TEST(RoundTripMeasurement, AServerThatDiesEndsItAsAStreamFailure)
{
    testApplication();
    JackTestServer server({22050, 512, 2, 2});
    std::string error;
    ASSERT_TRUE(server.start(&error)) << error;
    RoundTripMeasurement measurement;
    bool finished = false;
    QObject::connect(&measurement, &RoundTripMeasurement::finished, [&] { finished = true; });
    ASSERT_TRUE(measurement.start({AudioApi::kJack, 0, 2, 0, 1, 22050, 512u, 2}));
    pumpFor(500);
    server.kill();
    EXPECT_TRUE(pumpUntil([&] { return finished; }, 10000));
    EXPECT_EQ(measurement.result().outcome, Outcome::StreamFailed);
    EXPECT_FALSE(measurement.isRunning());
}
