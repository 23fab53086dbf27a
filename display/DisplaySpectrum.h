#pragma once

#include "Fft.h"

#include <array>

// The level analyser behind the spectrum plot: 1024 input samples in, 512
// levels in dB out, each limited to 0 ... 120.
//
// A sine window whose coefficients sum to 1024 * 32768 / 1e6, an
// odd-frequency real transform (bins at half-integer frequencies, computed
// through a 512-point complex FFT), the power of each bin and 10*log10 of it.
// Samples are taken in 16-bit units (times 32768), so a full-scale sine on a
// bin centre reads about 115 dB. Bin k is centred on (k + 1/2) * R / 1024 Hz.
//
// Everything is single precision: it only feeds a picture. A silent bin (zero
// power) reads 0, never minus infinity; a non-finite sample reads 0 or 120.
//
// Threads: used by the plot worker alone, one analyse() at a time. analyse()
// allocates nothing; the window and the transform's tables are built by the
// constructor.
class DisplaySpectrum {
public:
    static constexpr int kFrameLength = 1024;
    static constexpr int kBinCount = kFrameLength / 2;
    static constexpr float kMinLevelDb = 0.0f;
    static constexpr float kMaxLevelDb = 120.0f;

    DisplaySpectrum();

    // Analyses frameLength samples; the result is in levels() until the next call.
    void analyse(const float* samples);

    // binCount levels in dB, 0 ... 120.
    const float* levels() const { return levels_.data(); }

    // Centre frequency of a bin in Hz at sample rate R.
    static double binFrequency(int bin, double sampleRate) { return (bin + 0.5) * sampleRate / kFrameLength; }

private:
    void buildWindow();
    void loadWindowed(const float* samples);
    void measureLevels();

    std::array<float, kFrameLength> window_{};
    // re_/im_ start as the even and odd windowed samples and end as the spectrum.
    std::array<float, kBinCount> re_{}, im_{};
    std::array<float, kBinCount> levels_{};
    Fft<float> fft_{ kBinCount };
};
