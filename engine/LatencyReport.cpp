/*
 * Turns what a stream reports about itself into the delay in frames or milliseconds. noteStream
 * settles the device round trip through deviceRoundTrip and stores its parts in atomics. The query
 * methods only add those parts to the chain values passed in, so a changed delay or bypass shows
 * at the next call. Until noteStream has run, the stored parts are zero.
 */
#include "LatencyReport.h"

#include <algorithm>

long LatencyReport::deviceRoundTrip(long reportedFrames, unsigned int framesPerCycle, int numberOfBuffers,
                                    bool jackDuplex, long measuredFrames)
{
    if (measuredFrames >= 0)
        return measuredFrames;
    long device = reportedFrames;
    if (device <= 0)
        device = long(framesPerCycle) * std::max(numberOfBuffers, 1);
    return device + (jackDuplex ? long(framesPerCycle) : 0);
}

void LatencyReport::noteStream(long reportedFrames, unsigned int framesPerCycle, int numberOfBuffers,
                               bool jackDuplex, int blockWaitFrames, bool playback, long measuredRoundTripFrames)
{
    const bool measured = measuredRoundTripFrames >= 0;
    const long extra = jackDuplex && !measured ? long(framesPerCycle) : 0;
    const long roundTrip =
        deviceRoundTrip(reportedFrames, framesPerCycle, numberOfBuffers, jackDuplex, measuredRoundTripFrames);
    // Taking the extra cycle off again keeps the two parts summing to the round trip: with nothing
    // reported, 256 frames, 2 buffers and JACK duplex, 768 splits into 512 and 256.
    device_.store(roundTrip - extra);
    interfaceExtra_.store(extra);
    blockWait_.store(std::max(0, blockWaitFrames));
    playback_.store(playback);
    measured_.store(measured);
}

long LatencyReport::chainFrames(bool bypass, int shifterSamples) const
{
    long frames = device_.load() + interfaceExtra_.load();
    if (playback_.load())
        return frames;
    frames += blockWait_.load();
    if (!bypass)
        frames += shifterSamples;
    return frames;
}

long LatencyReport::totalFrames(const Chain& chain) const
{
    if (chain.passThrough || playback_.load())
        return device_.load() + interfaceExtra_.load() + (playback_.load() ? 0 : blockWait_.load());
    return chainFrames(chain.bypass, chain.shifterSamples) + chain.delaySamples;
}

double LatencyReport::totalMs(const Chain& chain, int sampleRate) const
{
    return sampleRate > 0 ? double(totalFrames(chain)) * 1000.0 / sampleRate : 0.0;
}
