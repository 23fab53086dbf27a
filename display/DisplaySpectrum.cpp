#include "DisplaySpectrum.h"

#include "MathConstants.h"

#include <cmath>

namespace {

// Samples arrive as -1 ... +1; the levels are read in 16-bit units.
constexpr float kSampleScale = 32768.0f;

} // namespace

DisplaySpectrum::DisplaySpectrum()
{
    buildWindow();
}

void DisplaySpectrum::buildWindow()
{
    float sum = 0.0f;
    for (int i = 0; i < kFrameLength; ++i) {
        window_[i] = std::sin((float(i) + 0.5f) * kPi<float> / float(kFrameLength));
        sum += window_[i];
    }
    // Scaled so the coefficients add up to 1024 * 32768 / 1e6: the levels the
    // plot's 20 ... 120 dB axis was laid out for.
    const float gain = 1.0f / (1000000.0f / (float(kFrameLength) * kSampleScale / sum));
    for (float& w : window_)
        w *= gain;
}

void DisplaySpectrum::analyse(const float* samples)
{
    loadWindowed(samples);
    // Bin k of the odd-frequency transform sits at (k + 1/2) * R / 1024.
    fft_.forwardRealOdd(re_.data(), im_.data());
    measureLevels();
}

void DisplaySpectrum::loadWindowed(const float* samples)
{
    for (int k = 0; k < kBinCount; ++k) {
        re_[k] = window_[2 * k] * (samples[2 * k] * kSampleScale);
        im_[k] = window_[2 * k + 1] * (samples[2 * k + 1] * kSampleScale);
    }
}

void DisplaySpectrum::measureLevels()
{
    for (int k = 0; k < kBinCount; ++k) {
        const float power = re_[k] * re_[k] + im_[k] * im_[k];
        // Written so that zero power (silence) and NaN both land on the floor
        // instead of reaching the plot as -inf or NaN.
        float level = power > 0.0f ? 10.0f * std::log10(power) : kMinLevelDb;
        if (!(level > kMinLevelDb))
            level = kMinLevelDb;
        else if (level > kMaxLevelDb)
            level = kMaxLevelDb;
        levels_[k] = level;
    }
}
