#include "ChainLatencyPlan.h"

#include "AudioApi.h"
#include "BlockAdapter.h"
#include "EffectProcessor.h"
#include "LatencyReport.h"

#include <algorithm>

int ChainLatencyPlan::blockRequest(int bufferSize)
{
    int size = 128;
    while (size * 2 <= std::min(bufferSize, EffectProcessor::kMaxBlockSize))
        size *= 2;
    return size;
}

long ChainLatencyPlan::chainFrames() const
{
    const int n = EffectProcessor::blockSizeFor(algorithm, blockRequest(bufferSize), sampleRate);
    // The engine opens the stream with at least one whole block per cycle.
    const unsigned int cycle = unsigned(std::max(bufferSize, n));
    long frames = LatencyReport::deviceRoundTrip(0, cycle, numberOfBuffers, apiNumber == AudioApi::kJack,
                                                 measuredRoundTripFrames);
    frames += BlockAdapter::primingFor(n, int(cycle));
    if (!bypass)
        frames += EffectProcessor::shifterLatencyFor(algorithm, n, sampleRate);
    return frames;
}

double ChainLatencyPlan::minimumMs() const
{
    return sampleRate > 0 ? double(chainFrames()) * 1000.0 / sampleRate : 0.0;
}
