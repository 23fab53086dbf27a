#pragma once

#include <algorithm>
#include <cmath>

// Keeps a pitch shifter's output at its input's level: shifted audio comes
// out louder or quieter than it went in (grains overlapping more or less,
// frames adding up less coherently), so each hop of output is scaled by the
// ratio of the input's to the output's energy over the last ~150 ms, the
// gain moving linearly across the hop.
//
// Set up in the shifter's init (nothing to allocate); used from process on
// the audio thread.
class LevelMatch {
public:
    // The most the level is ever corrected by, either way (about 8 dB).
    static constexpr float kMaxGain = 2.5f;

    // hopSamples: what one call to target() covers.
    void init(int hopSamples, int sampleRate)
    {
        decay_ = float(std::exp(-double(hopSamples) / (kSeconds * sampleRate)));
        reset();
    }
    void reset()
    {
        forget();
        gain_ = 1.0f;
    }
    // Drops the energy history (a stretch the shifter passed through as it came).
    void forget() { inEnergy_ = outEnergy_ = 0.0; }

    // Adds one hop of input and output to the history and returns the gain
    // that matches them, within kMaxGain; the current gain while either is silent.
    float target(const float* input, const float* output, int n)
    {
        double in = 0.0, out = 0.0;
        for (int i = 0; i < n; ++i) {
            in += double(input[i]) * input[i];
            out += double(output[i]) * output[i];
        }
        inEnergy_ = decay_ * inEnergy_ + in;
        outEnergy_ = decay_ * outEnergy_ + out;
        float wanted = gain_;
        if (inEnergy_ > 1e-12 && outEnergy_ > 1e-12)
            wanted = float(std::sqrt(inEnergy_ / outEnergy_));
        return limit(wanted);
    }

    // The gain at sample i (0-based) of an n-sample hop that moves from the
    // current gain to target; call moveTo(target) after the hop.
    float at(int i, int n, float target) const { return gain_ + (target - gain_) / float(n) * float(i + 1); }
    void moveTo(float target) { gain_ = target; }
    float gain() const { return gain_; }

    static float limit(float gain) { return std::min(kMaxGain, std::max(1.0f / kMaxGain, gain)); }

private:
    static constexpr double kSeconds = 0.15;

    float decay_ = 0.0f;
    double inEnergy_ = 0.0, outEnergy_ = 0.0;
    float gain_ = 1.0f;
};
