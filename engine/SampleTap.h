#pragma once

// Where the audio callback hands the raw input of each cycle for display.
// The live plots implement it; the engine knows nothing else about them.
//
// pushSamples is called on the audio callback thread. It must return at once:
// no waiting, no allocation. When the receiver is busy it drops the cycle.
class SampleTap {
public:
    virtual ~SampleTap() = default;
    virtual void pushSamples(int count, const float* samples, float gain) = 0;
};
