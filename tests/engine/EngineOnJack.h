#pragma once

#include "AudioEngine.h"
#include "EffectProcessor.h"

// The engine on an interface's first device both ways, one input and two
// outputs, 512-frame buffers, the way a confirmed options dialog stores them.
inline void useFirstDevice(AudioEngine& engine, int apiNumber, int sampleRate, int numberOfBuffers)
{
    auto& c = engine.config;
    c.apiNumber = apiNumber;
    c.inputDeviceId = 0;
    c.outputDeviceId = 0;
    c.inputChannels = 1;
    c.outputChannels = 2;
    c.sampleRate = sampleRate;
    c.bufferSize = 512;
    c.numberOfBuffers = numberOfBuffers;
}

// As the audio tests run it: on a JACK server's "system" device.
inline void useJackSystemDevice(AudioEngine& engine, int sampleRate)
{
    useFirstDevice(engine, AudioApi::kJack, sampleRate, 2);
}

// The chain with the shortest delay and no pitch change: the time-domain
// shifter at 40 ms, in the 40-200 ms range the window offers.
inline void useShortestDelay(EffectProcessor& effects)
{
    effects.setAlgorithm(PitchAlgorithm::TimeDomain);
    effects.setDelayRange(40.0f, 200.0f);
    effects.setDelay(40.0f);
    effects.setPitch(0);
}
