#include "StreamSettings.h"

#include "AppSettings.h"
#include "ChainLatencyPlan.h"

AudioOperations::StreamConfig streamConfigFrom(const AppSettings& s)
{
    AudioOperations::StreamConfig config;
    config.bufferSize = s.bufferSize;
    config.numberOfBuffers = s.nmrBuffers;
    config.apiNumber = s.apiNumber;
    config.inputDeviceId = s.playBackDeviceId;
    config.inputChannels = s.playBackDeviceChannels;
    config.outputDeviceId = s.recordDeviceId;
    config.outputChannels = s.recordDeviceChannels;
    config.sampleRate = s.sampleRate;
    config.measuredRoundTripFrames = s.measuredRoundTrips.frames(roundTripSetupFrom(s));
    return config;
}

RoundTripSetup roundTripSetupFrom(const AppSettings& s)
{
    return roundTripSetupFrom(s, s.algorithm);
}

RoundTripSetup roundTripSetupFrom(const AppSettings& s, int algorithm)
{
    ChainLatencyPlan plan;
    plan.sampleRate = s.sampleRate;
    plan.bufferSize = s.bufferSize;
    plan.algorithm = algorithm;
    return s.roundTripSetup(plan.streamFrames());
}
