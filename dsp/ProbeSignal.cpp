/*
 * Computes each sweep sample directly from its time, as the sine of a closed-form phase shaped by
 * an envelope, and hands the caller a new vector.
 */
#include "ProbeSignal.h"

#include "MathConstants.h"

#include <algorithm>
#include <cmath>

std::vector<float> makeProbeSweep(int sampleRate, double seconds, float peak)
{
    // At least one frame, so duration never becomes zero below.
    const int frames = std::max(1, int(std::lround(seconds * sampleRate)));
    const double low = 300.0;
    const double high = std::min(6000.0, 0.4 * sampleRate);
    const double duration = double(frames) / sampleRate;
    const double growth = std::log(high / low);
    // Half the length at most, so the two ends never overlap; with a single frame it is 0 and
    // neither fade branch divides by it.
    const int fade = std::min(frames / 2, int(0.010 * sampleRate));

    std::vector<float> sweep(static_cast<size_t>(frames));
    for (int n = 0; n < frames; ++n) {
        const double t = double(n) / sampleRate;
        // Phase of an exponential sweep: 2 pi f0 T / ln(f1/f0) (e^(t ln(f1/f0) / T) - 1).
        const double phase = 2.0 * kPi<double> * low * duration / growth * (std::exp(t * growth / duration) - 1.0);
        double envelope = 1.0;
        if (n < fade)
            envelope = 0.5 - 0.5 * std::cos(kPi<double> * n / fade);
        else if (n >= frames - fade)
            envelope = 0.5 - 0.5 * std::cos(kPi<double> * (frames - 1 - n) / fade);
        sweep[size_t(n)] = float(peak * envelope * std::sin(phase));
    }
    return sweep;
}
