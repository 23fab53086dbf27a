#pragma once

#include "AudioOperations.h"
#include "EffectProcessor.h"

// The engine as the audio tests run it: on a JACK server's "system" device,
// one input and two outputs, the way a confirmed options dialog stores them.
inline void useJackSystemDevice(AudioOperations& engine, int sampleRate)
{
    auto& c = engine.config;
    c.apiNumber = AudioApi::kJack;
    c.inputDeviceId = 0;
    c.outputDeviceId = 0;
    c.inputChannels = 1;
    c.outputChannels = 2;
    c.sampleRate = sampleRate;
    c.bufferSize = 512;
    c.numberOfBuffers = 2;
}

// The chain with the shortest delay and no pitch change: the time-domain
// shifter at 40 ms, in the 40-200 ms range the window offers.
inline void useShortestDelay(EffectProcessor& effects)
{
    effects.setAlgorithm(EffectProcessor::kTimeDomain);
    effects.setDelayRange(40.0f, 200.0f);
    effects.setDelay(40.0f);
    effects.setPitch(0);
}
