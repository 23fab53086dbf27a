/*
 * Converts a delay in milliseconds to whole samples, by one of two formulas chosen by the
 * compensation flag; the sample rate is passed in on each call, so nothing here depends on a
 * running stream.
 */
#include "DelaySetting.h"

#include <algorithm>
#include <cmath>

void DelaySetting::setRange(float minMs, float maxMs)
{
    minDelayMs_ = minMs;
    maxDelayMs_ = maxMs;
}

void DelaySetting::setCompensation(bool on, long chainLatencyFrames)
{
    compensated_ = on;
    chainLatencyFrames_ = std::max(0L, chainLatencyFrames);
}

int DelaySetting::ringDelaySamples(int rateHz) const
{
    if (compensated_) {
        const long atEar = std::lround(double(delayMs_) * rateHz / 1000.0);
        // 100 ms at 48000 Hz is 4800 frames; a chain latency of 1000 leaves 3800.
        return int(std::max(0L, atEar - chainLatencyFrames_));
    }
    if (delayMs_ < minDelayMs_)
        return 0;
    // Single precision throughout, so 41 ms at 44100 Hz gives 44 and 200 ms gives 7056.
    const float seconds = (delayMs_ - minDelayMs_) / 1000.0f;
    const float samples = seconds * static_cast<float>(rateHz) + 0.5f;
    return static_cast<int>(std::floor(samples));
}

double DelaySetting::reachableMinimumMs(int rateHz) const
{
    // The guard avoids dividing by a zero rate.
    return rateHz > 0 ? double(chainLatencyFrames_) * 1000.0 / rateHz : 0.0;
}
