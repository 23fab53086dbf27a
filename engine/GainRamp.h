#pragma once

#include <atomic>

// The output gain of a run. The user's volume is a target; the gain heard
// moves toward it by a bounded step once per audio cycle, so a volume change
// never clicks and a full-scale change takes the same 500 ms whatever the
// buffer size.
//
// Threads:
//   setTarget        - GUI thread, at any time (also during a run).
//   start            - GUI thread, before the stream of a run opens.
//   advance          - audio callback, once per cycle, before the cycle's samples.
//   the readers      - any thread.
// Every field is atomic because the GUI thread and the callback both touch it.
class GainRamp {
public:
    static constexpr float rampTimeMs = 500.0f;

    void setTarget(float gain) { targetGain_.store(gain, std::memory_order_relaxed); }
    float target() const { return targetGain_.load(std::memory_order_relaxed); }
    float current() const { return currentGain_.load(std::memory_order_relaxed); }
    float step() const { return gainStep_.load(std::memory_order_relaxed); }

    // Jumps to the target (a run never fades in) and sizes the step for
    // cycles of framesPerCycle frames at sampleRate. framesPerCycle is what
    // the stream is asked for: the larger of the buffer size and the block size.
    void start(int framesPerCycle, int sampleRate)
    {
        currentGain_.store(target(), std::memory_order_relaxed);
        float step = 0.0f;
        if (sampleRate > 0)
            step = static_cast<float>(framesPerCycle) * 1000.0f
                   / (rampTimeMs * static_cast<float>(sampleRate));
        gainStep_.store(step, std::memory_order_relaxed);
    }

    // Moves the gain one step toward the target without overshooting it and
    // returns the gain for this cycle. Real-time safe.
    float advance()
    {
        const float target = this->target();
        const float step = this->step();
        float gain = current();
        if (target > gain)
            gain += minOf(step, target - gain);
        if (target < gain)
            gain -= minOf(step, gain - target);
        currentGain_.store(gain, std::memory_order_relaxed);
        return gain;
    }

private:
    static float minOf(float a, float b) { return a < b ? a : b; }

    std::atomic<float> currentGain_{1.0f};
    std::atomic<float> targetGain_{1.0f};
    std::atomic<float> gainStep_{0.0f};
};
