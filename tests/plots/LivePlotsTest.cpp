// The plots fed by the real engine on a private JACK server (dummy backend),
// with a test client playing a steady tone into the engine's input: what the
// plots show, how they stop, hide and come back, and a hand-over under load.

#include "AudioEngine.h"
#include "LivePlots.h"
#include "EffectProcessor.h"
#include "EngineOnJack.h"
#include "JackTestPlayer.h"
#include "JackTestServer.h"
#include "PlotsTestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

using namespace plotstest;
using tvtest::JackTestPlayer;
using tvtest::JackTestServer;

namespace {

constexpr int kRate = 22050;
// 220.5 Hz: a whole number of samples per period, so the tone loops seamlessly.
constexpr int kPeriod = 100;
constexpr float kToneAmplitude = 0.5f;
constexpr float kGain = 0.5f;

double peakOf(const std::array<double, LivePlots::kPointCount>& curve)
{
    double peak = 0.0;
    for (double v : curve)
        peak = std::max(peak, std::abs(v));
    return peak;
}

// An engine streaming live with the plots tapped into it, the way the main
// window wires them, and a player feeding the tone into the engine's input.
class LivePlotsOnJack : public testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        std::string error;
        ASSERT_TRUE(server.start(&error)) << error;

        engine = std::make_unique<AudioEngine>();
        useJackSystemDevice(*engine, server.rate());
        useShortestDelay(effects);
        engine->setEffectProcessor(&effects);
        engine->setTargetGain(kGain);

        plots = std::make_unique<LivePlots>(panels.time, panels.spectrum, factsOf(*engine));
        engine->setSampleTap(plots.get());
        // As the window does: the engine's stop report reaches the plots on the GUI thread.
        QObject::connect(engine.get(), &AudioEngine::runStopped, plots.get(), [this] { plots->stopPlots(); });

        plots->setVisible(true, true);
        plots->updateScales();
        ASSERT_TRUE(engine->startAudio()) << engine->errorCode();
        plots->startPlots();
        ASSERT_FALSE(plots->isStopped());
        ASSERT_TRUE(plots->isTimerActive());

        player = std::make_unique<JackTestPlayer>(loopableSine(kPeriod, 200, kToneAmplitude), true);
        ASSERT_TRUE(player->open(&error)) << error;
        ASSERT_TRUE(connectPlayer());
        player->play();
    }

    // Every stream the engine opens has ports of its own.
    bool connectPlayer()
    {
        const auto inputs = player->findPorts("^RtApiJack[^:]*:inport [0-9]+$");
        std::string error;
        return !inputs.empty() && player->connect(player->outputPortNames()[0], inputs[0], &error);
    }

    void TearDown() override
    {
        if (player)
            player->close();
        engine.reset(); // stops the callback before the plots go
        plots.reset();
        server.stop();
    }

    // Waits for `count` redraws made after this call.
    bool waitForRedraws(int count, int timeoutMs = 5000)
    {
        QSignalSpy redrawn(plots.get(), &LivePlots::plotsRedrawn);
        return pumpUntil([&] { return redrawn.count() >= count; }, timeoutMs);
    }

    // Redraws until the tone fills the whole trace (it starts mid-ring).
    bool waitForSteadyTone()
    {
        for (int frame = 0; frame < 100; ++frame) {
            if (!waitForRedraws(1))
                return false;
            // Live feedback fades in from silence: steady once the trace
            // holds the tone at its full level.
            const auto& trace = plots->shownTimeCurve();
            if (peakOf(trace) > 0.95 * kToneAmplitude * kGain)
                return true;
        }
        return false;
    }

    JackTestServer server{{kRate, 512, 2, 2}};
    PlotPanels panels;
    EffectProcessor effects;
    std::unique_ptr<AudioEngine> engine;
    std::unique_ptr<LivePlots> plots;
    std::unique_ptr<JackTestPlayer> player;
};

// Where, in samples within the tone's period, a trace begins: from the phase
// of its correlation with a sine and a cosine over whole periods.
double startPhase(const std::array<double, LivePlots::kPointCount>& trace)
{
    double s = 0.0, c = 0.0;
    for (int n = 0; n < 5 * kPeriod; ++n) {
        s += trace[size_t(n)] * std::sin(2.0 * M_PI * n / kPeriod);
        c += trace[size_t(n)] * std::cos(2.0 * M_PI * n / kPeriod);
    }
    const double phase = std::atan2(c, s) / (2.0 * M_PI) * kPeriod;
    return phase < 0.0 ? phase + kPeriod : phase;
}

double phaseGap(double a, double b)
{
    const double gap = std::fabs(a - b);
    return std::min(gap, kPeriod - gap);
}

TEST_F(LivePlotsOnJack, ShowTheInputTimesTheGainAndItsSpectrum)
{
    ASSERT_TRUE(waitForSteadyTone());
    ASSERT_TRUE(waitForRedraws(2));

    // The trace is the tone scaled by the engine's gain.
    EXPECT_NEAR(peakOf(plots->shownTimeCurve()), kToneAmplitude * kGain, 0.01);

    // The spectrum peaks in the bin of 220.5 Hz, at the level of a sine of
    // amplitude 0.25 (full scale reads 114.8 dB), within the window's ripple.
    const auto& spectrum = plots->shownSpectrumCurve();
    const int loudest = int(std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin());
    EXPECT_NEAR(DisplaySpectrum::binFrequency(loudest, kRate), double(kRate) / kPeriod, double(kRate) / 1024 / 2);
    EXPECT_NEAR(spectrum[size_t(loudest)], 114.8 + 20.0 * std::log10(kToneAmplitude * kGain), 1.5);
    for (double level : spectrum) {
        ASSERT_TRUE(std::isfinite(level));
        ASSERT_GE(level, 0.0);
        ASSERT_LE(level, 120.0);
    }
}

// Snapshots are taken whenever the audio cycle and the timer meet, so the raw
// ring starts anywhere in the tone's period; the drawn trace stays put. (A
// frame during which the server lost a cycle may hold a seam in the tone and
// is not judged.)
TEST_F(LivePlotsOnJack, TheTraceOfASteadyToneStandsStill)
{
    ASSERT_TRUE(waitForSteadyTone());
    const int step = plots->scales().decimation;
    double previous = startPhase(plots->shownTimeCurve());
    int judged = 0;
    for (int frame = 0; frame < 40 && judged < 12; ++frame) {
        const int xrunsBefore = engine->xrunCount();
        ASSERT_TRUE(waitForRedraws(1));
        const double phase = startPhase(plots->shownTimeCurve());
        if (engine->xrunCount() == xrunsBefore) {
            EXPECT_LE(phaseGap(phase, previous), step + 0.05) << "frame " << frame;
            ++judged;
        }
        previous = phase;
    }
    EXPECT_GE(judged, 12);
}

// The engine's stop report: the next tick empties both plots and the timer stops.
TEST_F(LivePlotsOnJack, StoppingTheStreamClearsThePlotsAndStopsTheTimer)
{
    ASSERT_TRUE(waitForSteadyTone());
    engine->requestStop();
    ASSERT_TRUE(pumpUntil([&] { return plots->isStopped() && !plots->isTimerActive(); }, 3000));
    EXPECT_EQ(peakOf(plots->shownTimeCurve()), 0.0);
    EXPECT_EQ(peakOf(plots->shownSpectrumCurve()), 0.0);

    // Starting again draws again.
    ASSERT_TRUE(pumpUntil([&] { return !engine->isRunning(); }, 3000));
    ASSERT_TRUE(engine->startAudio()) << engine->errorCode();
    plots->startPlots();
    ASSERT_TRUE(connectPlayer());
    EXPECT_TRUE(waitForSteadyTone());
}

// Closing both panels stops the timer at its next tick and keeps the last
// picture; opening one brings the drawing back, for that plot alone.
TEST_F(LivePlotsOnJack, ClosingBothPanelsPausesTheDrawing)
{
    ASSERT_TRUE(waitForSteadyTone());
    plots->setVisible(false, false);
    ASSERT_TRUE(pumpUntil([&] { return !plots->isTimerActive(); }, 2000));
    const auto lastTrace = plots->shownTimeCurve();
    EXPECT_GT(peakOf(lastTrace), 0.1);
    pumpFor(200);
    EXPECT_EQ(plots->shownTimeCurve(), lastTrace);

    plots->setVisible(false, true);
    EXPECT_TRUE(plots->isTimerActive());
    ASSERT_TRUE(waitForRedraws(3));
    EXPECT_EQ(plots->shownTimeCurve(), lastTrace); // the hidden plot is left alone
    EXPECT_GT(*std::max_element(plots->shownSpectrumCurve().begin(), plots->shownSpectrumCurve().end()), 90.0);
}

// A second thread hands over blocks as fast as it can, racing the engine's
// own callback, while the GUI thread keeps the timer running and clears,
// restarts, hides and shows the plots. Every push returns, the drawing goes
// on and nothing but finite, in-range values reach the screen. (Built with
// -fsanitize=thread this is the data-race check of the hand-over.)
TEST_F(LivePlotsOnJack, HandOverUnderLoad)
{
    ASSERT_TRUE(waitForSteadyTone());
    std::atomic<bool> done{false};
    std::atomic<long> pushes{0};
    std::thread pusher([&] {
        std::mt19937 random(5);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        std::vector<float> block(700);
        while (!done.load()) {
            for (float& s : block)
                s = noise(random);
            plots->pushSamples(int(block.size()), block.data(), 1.0f);
            pushes.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });

    QSignalSpy redrawn(plots.get(), &LivePlots::plotsRedrawn);
    for (int round = 0; round < 30; ++round) {
        switch (round % 5) {
        case 0: plots->clearPlots(); break;
        case 1: plots->setVisible(true, false); break;
        case 2: plots->setVisible(true, true); break;
        case 3: plots->stopPlots(); plots->startPlots(); break;
        case 4: plots->updateScales(); break;
        }
        pumpFor(50);
        for (double v : plots->shownTimeCurve())
            ASSERT_TRUE(std::isfinite(v) && std::abs(v) <= 1.0);
        for (double v : plots->shownSpectrumCurve())
            ASSERT_TRUE(std::isfinite(v) && v >= 0.0 && v <= 120.0);
    }
    done.store(true);
    pusher.join();

    EXPECT_GT(pushes.load(), 100);
    EXPECT_GT(redrawn.count(), 5);
    EXPECT_TRUE(plots->isTimerActive());
}

} // namespace
