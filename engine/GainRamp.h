#pragma once

#include <atomic>

// The output gain of a run. The user's volume is a target; the gain heard
// moves toward it by a small step on every sample, so a volume change never
// clicks or zips, and a full-scale change takes 500 ms whatever the rate or
// the buffer size.
//
// Threads:
//   setTarget        - GUI thread, at any time (also during a run).
//   start            - GUI thread, before the stream of a run opens.
//   beginCycle/next/endCycle
//                    - audio callback: one Cycle per callback cycle, next()
//                      once per output sample.
//   the readers      - any thread.
// The shared fields are atomic; a Cycle lives on the callback's stack.
class GainRamp {
public:
    static constexpr float kRampTimeMs = 500.0f;

    void setTarget(float gain) { targetGain_.store(gain, std::memory_order_relaxed); }
    float target() const { return targetGain_.load(std::memory_order_relaxed); }
    float current() const { return currentGain_.load(std::memory_order_relaxed); }
    // The change per sample.
    float step() const { return gainStep_.load(std::memory_order_relaxed); }

    // Sizes the per-sample step for sampleRate. From silence, the gain
    // starts at 0 and ramps up to the target (a listener's ears are never
    // met by full volume at once); otherwise it starts at the target.
    void start(int sampleRate, bool fromSilence = false)
    {
        currentGain_.store(fromSilence ? 0.0f : target(), std::memory_order_relaxed);
        float step = 0.0f;
        if (sampleRate > 0)
            step = 1000.0f / (kRampTimeMs * static_cast<float>(sampleRate));
        gainStep_.store(step, std::memory_order_relaxed);
    }

    // The ramp during one callback cycle: the target is read once per cycle.
    class Cycle {
    public:
        // Moves one step toward the target without overshooting it and
        // returns the gain for this sample. Real-time safe.
        float next()
        {
            if (target_ > gain_)
                gain_ = target_ - gain_ > step_ ? gain_ + step_ : target_;
            else if (target_ < gain_)
                gain_ = gain_ - target_ > step_ ? gain_ - step_ : target_;
            return gain_;
        }
        float gain() const { return gain_; }

    private:
        friend class GainRamp;
        Cycle(float gain, float target, float step)
            : gain_(gain), target_(target), step_(step)
        {
        }
        float gain_, target_, step_;
    };

    Cycle beginCycle() const { return Cycle(current(), target(), step()); }
    void endCycle(const Cycle& cycle) { currentGain_.store(cycle.gain(), std::memory_order_relaxed); }

private:
    std::atomic<float> currentGain_{1.0f};
    std::atomic<float> targetGain_{1.0f};
    std::atomic<float> gainStep_{0.0f};
};
