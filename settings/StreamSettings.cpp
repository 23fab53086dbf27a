/*
 * Translates the stored settings into what the engine opens its stream with, and into the setup
 * that finds the matching measured round trip.
 */
#include "StreamSettings.h"

#include "AppSettings.h"
#include "ChainLatencyPlan.h"

AudioEngine::StreamConfig streamConfigFrom(const AppSettings& s)
{
    AudioEngine::StreamConfig config;
    config.bufferSize = s.bufferSize;
    config.numberOfBuffers = s.numberOfBuffers;
    config.apiNumber = s.apiNumber;
    config.inputDeviceId = s.inputDeviceId;
    config.inputChannels = s.inputChannels;
    config.outputDeviceId = s.outputDeviceId;
    config.outputChannels = s.outputChannels;
    config.sampleRate = s.sampleRate;
    // Becomes -1 when this setup has no measurement.
    config.measuredRoundTripFrames = s.measuredRoundTrips.frames(roundTripSetupFrom(s));
    return config;
}

RoundTripSetup roundTripSetupFrom(const AppSettings& s)
{
    return roundTripSetupFrom(s, s.algorithm);
}

RoundTripSetup roundTripSetupFrom(const AppSettings& s, PitchAlgorithm algorithm)
{
    // The cycle length comes from the plan, not straight from s.bufferSize, so that measuring and
    // looking up agree on the key.
    ChainLatencyPlan plan;
    plan.sampleRate = s.sampleRate;
    plan.bufferSize = s.bufferSize;
    plan.algorithm = algorithm;
    return s.roundTripSetup(plan.streamFrames());
}
