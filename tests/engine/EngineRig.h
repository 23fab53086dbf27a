#pragma once

#include "AudioEngine.h"
#include "EffectProcessor.h"
#include "EngineEvents.h"
#include "JackTestPlayer.h"
#include "JackTestRecorder.h"
#include "JackTestServer.h"

#include <memory>
#include <string>
#include <vector>

// One engine on a private JACK dummy server, configured the way the window
// configures it, with the test clients to feed and hear it.
class EngineRig {
public:
    explicit EngineRig(tvtest::JackTestServer::Options server);
    ~EngineRig();

    // Starts the server and points the engine at its "system" device.
    bool start(std::string* error);

    // The engine's JACK ports ("RtApiJack:inport 0", ...), once a stream is open.
    std::vector<std::string> engineInputs();
    std::vector<std::string> engineOutputs();

    // What came out of the engine while a signal went in.
    struct Take {
        std::vector<float> left, right;
        int64_t graphDelay = -1; // frames from the player's first sample to its echo at the recorder
        double peak = 0;         // correlation at that delay
        int64_t recordStart = 0, playStart = 0;
    };
    // Plays signal into the engine's first input and records recordFrames of
    // both outputs, starting a little before the signal, once the run's
    // fade-in has reached the volume. The engine must run.
    // maxDelay bounds the delay search; correlationWindow the reference used.
    Take playThrough(const std::vector<float>& signal, size_t recordFrames, int maxDelay,
                     size_t correlationWindow = 4096);

    // The latency the server itself reports for its capture and playback
    // ports, what the listener hears on top of the graph.
    long systemPortLatency();

    tvtest::JackTestServer server;
    EffectProcessor effects;
    std::unique_ptr<AudioEngine> engine;
    std::unique_ptr<EngineEvents> events;

private:
    std::vector<std::string> enginePorts(const char* pattern);
};
