// Feedback through PipeWire's JACK service (pipewire-jack), the JACK that
// users of current Linux desktops have. pipewire-session.sh starts a private
// PipeWire server with a null "system" device and runs this program under
// pw-jack, so RtAudio and the test's own clients all talk to PipeWire.
#include "EngineEvents.h"
#include "EngineOnJack.h"
#include "JackTestPlayer.h"
#include "JackTestRecorder.h"
#include "SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

using namespace tvtest;

TEST(PipeWireJack, FeedbackOnTheSystemDeviceIsTheInputDelayed)
{
    const char* rateText = std::getenv("TV_PIPEWIRE_RATE");
    ASSERT_NE(rateText, nullptr) << "run through tests/engine/pipewire-session.sh";
    const int rate = std::atoi(rateText);
    testApplication();
    EffectProcessor effects;
    AudioEngine engine;
    EngineEvents events(&engine);
    engine.setEffectProcessor(&effects);
    useShortestDelay(effects);
    useJackSystemDevice(engine, rate);
    engine.setTargetGain(1.0f);
    effects.setDelay(100.0f);
    engine.setBypass(true);

    ASSERT_TRUE(engine.startAudio()) << "error " << engine.errorCode();
    const int delaySamples = effects.delaySamples();

    JackTestRecorder recorder(1, size_t(rate) * 3, "tv-pw-recorder");
    JackTestPlayer player(whiteNoise(size_t(rate) / 4, 0.5f), false, 1, "tv-pw-player");
    ASSERT_TRUE(recorder.open());
    ASSERT_TRUE(player.open());
    const auto inputs = recorder.findPorts("^RtApiJack[^:]*:inport [0-9]+$");
    const auto outputs = recorder.findPorts("^RtApiJack[^:]*:outport [0-9]+$");
    ASSERT_FALSE(inputs.empty());
    ASSERT_FALSE(outputs.empty());
    player.connect(player.outputPortNames()[0], inputs[0]);
    recorder.connect(outputs[0], recorder.inputPortNames()[0]);
    recorder.record();
    ASSERT_TRUE(recorder.waitForFrames(size_t(rate) / 4, 5000));
    // Feedback fades in from silence: the echo is measured at full volume.
    ASSERT_TRUE(pumpUntil([&] { return engine.currentGain() == engine.targetGain(); }, 3000));
    player.play();
    ASSERT_TRUE(recorder.waitForFrames(size_t(rate) * 3, 10000));
    recorder.stop();

    engine.requestStop();
    ASSERT_TRUE(pumpUntil([&] { return events.stops == 1; }, 5000));
    EXPECT_EQ(events.errors, 0) << "error " << engine.errorCode();

    const auto heard = recorder.channel(0);
    const int64_t lead = player.startFrame() - recorder.startFrame();
    ASSERT_GE(lead, 0);
    ASSERT_LT(size_t(lead), heard.size());
    std::vector<float> afterPlay(heard.begin() + lead, heard.end());
    double peak = 0;
    const int delay = bestLag(player.signal(), afterPlay, rate, 4096, &peak);
    std::cout << "PipeWire JACK at " << rate << " Hz: ring delay " << delaySamples << ", heard after " << delay
              << " frames (" << delay * 1000.0 / rate << " ms), computed total " << engine.totalLatencyFrames()
              << ", xruns " << engine.xrunCount() << "\n";
    // RtAudio also joins the engine to the "system" device, whose null
    // capture side carries a little of the output back in: the echo is the
    // input, not alone.
    EXPECT_GT(peak, 0.95) << "the echo is the input";
    EXPECT_GE(delay, delaySamples);
    EXPECT_LE(delay, delaySamples + 4 * 1024) << "at most a few periods more than the ring";
}
