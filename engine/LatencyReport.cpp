#include "LatencyReport.h"

#include <algorithm>

void LatencyReport::noteStream(long reportedFrames, unsigned int framesPerCycle, int numberOfBuffers,
                               bool jackDuplex, int blockWaitFrames, bool playback)
{
    long device = reportedFrames;
    if (device <= 0)
        device = long(framesPerCycle) * std::max(numberOfBuffers, 1);
    device_.store(device);
    interfaceExtra_.store(jackDuplex ? long(framesPerCycle) : 0);
    blockWait_.store(std::max(0, blockWaitFrames));
    playback_.store(playback);
}

long LatencyReport::totalFrames(const Chain& chain) const
{
    long frames = device_.load() + interfaceExtra_.load();
    if (playback_.load())
        return frames;
    frames += blockWait_.load();
    if (!chain.passThrough) {
        frames += chain.delaySamples;
        if (!chain.bypass)
            frames += chain.shifterSamples;
    }
    return frames;
}

double LatencyReport::totalMs(const Chain& chain, int sampleRate) const
{
    return sampleRate > 0 ? double(totalFrames(chain)) * 1000.0 / sampleRate : 0.0;
}
