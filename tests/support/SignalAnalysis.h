#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tvtest {

// Test signals and the measurements the audio tests make on what comes back.

// Deterministic white noise in -amplitude..amplitude: its autocorrelation is
// a single spike, so a cross-correlation finds a delay to the sample.
std::vector<float> whiteNoise(size_t frames, float amplitude, uint32_t seed = 12345);

// A steady voiced-like tone: fundamental f0 plus harmonics with falling
// amplitudes (1/k), scaled to peak at `amplitude`.
std::vector<float> harmonicTone(int sampleRate, double f0, double seconds, int harmonics, float amplitude);

// The lag (0..maxLag) at which `recorded` best matches `reference`
// (recorded[n + lag] ~ reference[n]), by normalised cross-correlation over the
// first `window` samples of the reference. *peak receives the correlation
// (1.0 = identical shape); returns -1 when recorded is too short.
int bestLag(const std::vector<float>& reference, const std::vector<float>& recorded, int maxLag, size_t window,
            double* peak = nullptr);

// Fundamental frequency of a steady periodic stretch (YIN difference
// function), searching minHz..maxHz. Returns 0 when nothing periodic is found.
double fundamentalHz(const float* samples, size_t count, int sampleRate, double minHz, double maxHz);

// The lowest spectral peak between minHz and maxHz whose magnitude reaches
// `fraction` of the strongest peak there (Hann window, 0.5 Hz steps): the
// fundamental as the ear takes it, also when the waveform's period is
// blurred by a shifter's grain placement. 0 for silence.
double lowestStrongPeakHz(const float* samples, size_t count, int sampleRate, double minHz, double maxHz,
                          double fraction = 0.5);

// Magnitude of one DFT bin at any frequency (Goertzel: one multiply-add per
// sample) of a signal the caller has already windowed.
double goertzelMagnitude(const std::vector<double>& windowed, int sampleRate, double frequencyHz);

double rms(const float* samples, size_t count);

// Largest |a[i] - b[i]| over the common length.
float maxDifference(const std::vector<float>& a, const std::vector<float>& b);

} // namespace tvtest
