/*
 * Estimates chain latency by choosing a block size, deriving the device cycle from it, then
 * summing device round trip, block priming and shifter lag in frames before converting to
 * milliseconds.
 */
#include "ChainLatencyPlan.h"

#include "AudioApi.h"
#include "BlockAdapter.h"
#include "EffectProcessor.h"
#include "LatencyReport.h"

#include <algorithm>

int ChainLatencyPlan::blockRequest(int bufferSize)
{
    int size = 128;
    // A bufferSize of 700 gives 512, since doubling again to 1024 would exceed it.
    while (size * 2 <= std::min(bufferSize, EffectProcessor::kMaxBlockSize))
        size *= 2;
    return size;
}

int ChainLatencyPlan::streamFramesFor(int bufferSize, int blockFrames)
{
    return std::max(bufferSize, blockFrames);
}

int ChainLatencyPlan::blockFrames() const
{
    return EffectProcessor::blockSizeFor(algorithm, blockRequest(bufferSize), sampleRate);
}

int ChainLatencyPlan::streamFrames() const
{
    return streamFramesFor(bufferSize, blockFrames());
}

long ChainLatencyPlan::chainFrames() const
{
    const int n = blockFrames();
    const unsigned int cycle = unsigned(streamFramesFor(bufferSize, n));
    long frames = LatencyReport::deviceRoundTrip(0, cycle, numberOfBuffers, apiNumber == AudioApi::kJack,
                                                 measuredRoundTripFrames);
    frames += BlockAdapter::primingFor(n, int(cycle));
    // Bypass sends the delayed input straight to the output, so the shifter's lag is not heard.
    if (!bypass)
        frames += EffectProcessor::shifterLatencyFor(algorithm, n, sampleRate);
    return frames;
}

double ChainLatencyPlan::minimumMs() const
{
    return sampleRate > 0 ? double(chainFrames()) * 1000.0 / sampleRate : 0.0;
}
