#include "DisplaySpectrum.h"

#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;
// Samples arrive as -1 ... +1; the levels are read in 16-bit units.
constexpr float kSampleScale = 32768.0f;

int reverseBits(int value, int bits)
{
    int reversed = 0;
    for (int b = 0; b < bits; ++b) {
        reversed = (reversed << 1) | (value & 1);
        value >>= 1;
    }
    return reversed;
}

} // namespace

DisplaySpectrum::DisplaySpectrum()
{
    buildWindow();
    buildTables();
}

void DisplaySpectrum::buildWindow()
{
    float sum = 0.0f;
    for (int i = 0; i < frameLength; ++i) {
        window_[i] = std::sin((float(i) + 0.5f) * kPi / float(frameLength));
        sum += window_[i];
    }
    // Scaled so the coefficients add up to 1024 * 32768 / 1e6: the levels the
    // plot's 20 ... 120 dB axis was laid out for.
    const float gain = 1.0f / (1000000.0f / (float(frameLength) * kSampleScale / sum));
    for (float& w : window_)
        w *= gain;
}

void DisplaySpectrum::buildTables()
{
    for (int i = 1; i < binCount - 1; ++i) {
        const int r = reverseBits(i, fftStages);
        if (i < r)
            swapPairs_.emplace_back(i, r);
    }

    int entry = 0;
    for (int l = 2; l <= binCount; l *= 2) {
        for (int k = 0; k < l / 2; ++k, ++entry) {
            const float angle = float(2 * k + 1) * kPi / float(l);
            twiddleCos_[entry] = std::cos(angle);
            twiddleSin_[entry] = -std::sin(angle);
        }
    }

    for (int j = 0; j < binCount / 2; ++j) {
        const float angle = float(2 * j + 1) * kPi / float(frameLength);
        splitCos_[j] = std::cos(angle);
        splitSin_[j] = std::sin(angle);
    }
}

void DisplaySpectrum::analyse(const float* samples)
{
    loadWindowed(samples);
    reorder();
    butterflies();
    splitOddReal();
    measureLevels();
}

void DisplaySpectrum::loadWindowed(const float* samples)
{
    for (int k = 0; k < binCount; ++k) {
        re_[k] = window_[2 * k] * (samples[2 * k] * kSampleScale);
        im_[k] = window_[2 * k + 1] * (samples[2 * k + 1] * kSampleScale);
    }
}

void DisplaySpectrum::reorder()
{
    for (const auto& [a, b] : swapPairs_) {
        std::swap(re_[a], re_[b]);
        std::swap(im_[a], im_[b]);
    }
}

// Radix-2 decimation in time with twiddles shifted by half a bin, so the
// complex result Z[k] is the transform at frequencies k + 1/2.
void DisplaySpectrum::butterflies()
{
    int stageStart = 0;
    for (int l = 2; l <= binCount; l *= 2) {
        const int half = l / 2;
        for (int group = 0; group < binCount; group += l) {
            for (int k = 0; k < half; ++k) {
                const int a = group + k;
                const int b = a + half;
                const float wr = twiddleCos_[stageStart + k];
                const float wi = twiddleSin_[stageStart + k];
                const float tr = wr * re_[b] - wi * im_[b];
                const float ti = wr * im_[b] + wi * re_[b];
                re_[b] = re_[a] - tr;
                im_[b] = im_[a] - ti;
                re_[a] += tr;
                im_[a] += ti;
            }
        }
        stageStart += half;
    }
}

// The complex transform carried the even samples in its real part and the odd
// samples in its imaginary part. Bins k and 511 - k hold, mirrored and
// conjugated, the half spectra of both; pulling them apart and combining them
// with the half-bin factor exp(-i*pi*(2k+1)/1024) gives the real transform of
// all 1024 samples.
void DisplaySpectrum::splitOddReal()
{
    for (int k = 0; k < binCount / 2; ++k) {
        const int m = binCount - 1 - k;
        const float evenRe = 0.5f * (re_[k] + re_[m]);
        const float evenIm = 0.5f * (im_[k] - im_[m]);
        const float oddRe = 0.5f * (im_[k] + im_[m]);
        const float oddIm = -0.5f * (re_[k] - re_[m]);
        const float c = splitCos_[k];
        const float s = splitSin_[k];
        const float turnedRe = c * oddRe + s * oddIm;
        const float turnedIm = c * oddIm - s * oddRe;
        re_[k] = evenRe + turnedRe;
        im_[k] = evenIm + turnedIm;
        re_[m] = evenRe - turnedRe;
        im_[m] = -(evenIm - turnedIm);
    }
}

void DisplaySpectrum::measureLevels()
{
    for (int k = 0; k < binCount; ++k) {
        const float power = re_[k] * re_[k] + im_[k] * im_[k];
        // Written so that zero power (silence) and NaN both land on the floor
        // instead of reaching the plot as -inf or NaN.
        float level = power > 0.0f ? 10.0f * std::log10(power) : minLevelDb;
        if (!(level > minLevelDb))
            level = minLevelDb;
        else if (level > maxLevelDb)
            level = maxLevelDb;
        levels_[k] = level;
    }
}
