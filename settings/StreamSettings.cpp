#include "StreamSettings.h"

#include "AppSettings.h"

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
    config.measuredRoundTripFrames = s.measuredRoundTrips.frames(s.roundTripSetup());
    return config;
}
