#pragma once

// Turns the delay control's value into the delay the ring must add.
//
// Uncompensated, the control's minimum adds nothing and every millisecond
// above it adds a millisecond of ring delay. Compensated, the control's
// value is the delay at the ear: the ring adds (value - chainLatency), never
// less than nothing, where chainLatency is what the chain already adds
// outside the ring (devices, the wait for whole blocks, the shifter).
//
// GUI thread only.
class DelaySetting {
public:
    // The control's value in ms.
    void setDelayMs(float ms) { delayMs_ = ms; }
    float delayMs() const { return delayMs_; }

    // The control's range; the minimum is the delay that adds nothing.
    void setRange(float minMs, float maxMs);
    float minDelayMs() const { return minDelayMs_; }
    float maxDelayMs() const { return maxDelayMs_; }

    // A negative latency counts as none.
    void setCompensation(bool on, long chainLatencyFrames);
    bool compensated() const { return compensated_; }
    long chainLatencyFrames() const { return chainLatencyFrames_; }

    // The ring's delay at a sample rate, in samples; 0 below the minimum.
    int ringDelaySamples(int rateHz) const;
    // The shortest delay the compensated chain reaches at a sample rate, in ms.
    double reachableMinimumMs(int rateHz) const;

private:
    float delayMs_ = 40.0f;
    float minDelayMs_ = 40.0f;
    float maxDelayMs_ = 200.0f;
    bool compensated_ = false;
    long chainLatencyFrames_ = 0;
};
