/*
 * Runs one engine against a private JACK server and measures what passes through it. The
 * constructor wires effects and events to the engine, and start() must succeed before a test opens
 * a stream. playThrough() then finds the engine's ports by name, joins a player and a recorder to
 * them, and lines up the two start frames to turn the recording into a delay.
 */
#include "EngineRig.h"

#include "EngineOnJack.h"
#include "SignalAnalysis.h"

#include <thread>

using namespace tvtest;

EngineRig::EngineRig(JackTestServer::Options serverOptions)
    : server(serverOptions)
{
    testApplication();
    engine = std::make_unique<AudioEngine>();
    events = std::make_unique<EngineEvents>(engine.get());
    engine->setEffectProcessor(&effects);
    useShortestDelay(effects);
    engine->setTargetGain(1.0f);
}

EngineRig::~EngineRig()
{
    // The engine goes first, while the server it may still have a stream on is running.
    engine.reset();
    server.stop();
}

bool EngineRig::start(std::string* error)
{
    if (!server.start(error))
        return false;
    useJackSystemDevice(*engine, server.rate());
    return true;
}

std::vector<std::string> EngineRig::enginePorts(const char* pattern)
{
    JackTestRecorder probe(0, 0, "tv-probe");
    // A probe that cannot connect gives the same empty list as a pattern that matches no port.
    if (!probe.open())
        return {};
    return probe.findPorts(pattern);
}

std::vector<std::string> EngineRig::engineInputs()
{
    return enginePorts("^RtApiJack[^:]*:inport [0-9]+$");
}

std::vector<std::string> EngineRig::engineOutputs()
{
    return enginePorts("^RtApiJack[^:]*:outport [0-9]+$");
}

long EngineRig::systemPortLatency()
{
    JackTestRecorder probe(0, 0, "tv-probe");
    if (!probe.open())
        return -1;
    return long(probe.portLatency("system:capture_1", true)) + long(probe.portLatency("system:playback_1", false));
}

EngineRig::Take EngineRig::playThrough(const std::vector<float>& signal, size_t recordFrames, int maxDelay,
                                       size_t correlationWindow)
{
    Take take;
    auto inputs = engineInputs();
    auto outputs = engineOutputs();
    if (inputs.empty() || outputs.empty())
        return take;
    // A live run fades in from silence: what is compared starts at the volume.
    pumpUntil([&] { return engine->currentGain() == engine->targetGain(); }, 3000);

    JackTestPlayer player(signal);
    JackTestRecorder recorder(2, recordFrames);
    if (!player.open() || !recorder.open())
        return take;
    player.connect(player.outputPortNames()[0], inputs[0]);
    // With a single engine output, both recorder channels join outputs[0], so left and right carry
    // the same signal.
    for (size_t i = 0; i < 2; ++i)
        recorder.connect(outputs[std::min(i, outputs.size() - 1)], recorder.inputPortNames()[i]);

    recorder.record();
    // Two periods are recorded before playing, so that the player's start falls inside the
    // recording.
    recorder.waitForFrames(size_t(server.period()) * 2, 5000);
    player.play();
    // The timeout is the recording's length in whole seconds plus five: 66150 frames at 22050 Hz
    // allow 8 s.
    const int seconds = int(recordFrames / size_t(server.rate())) + 5;
    recorder.waitForFrames(recordFrames, seconds * 1000);
    recorder.stop();
    player.close();
    recorder.close();

    take.left = recorder.channel(0);
    take.right = recorder.channel(1);
    take.recordStart = recorder.startFrame();
    take.playStart = player.startFrame();
    const int64_t lead = take.playStart - take.recordStart;
    if (lead < 0 || size_t(lead) >= take.left.size())
        return take;
    // Index 0 is now the player's first sample, so the lag found is itself the delay; a negative
    // lag leaves graphDelay at -1.
    std::vector<float> afterPlay(take.left.begin() + lead, take.left.end());
    const int lag = bestLag(signal, afterPlay, maxDelay, correlationWindow, &take.peak);
    if (lag >= 0)
        take.graphDelay = lag;
    return take;
}
