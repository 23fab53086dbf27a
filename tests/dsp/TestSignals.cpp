/*
 * Generates the test signals for the shifter tests and measures frequencies in their output. The
 * generators return float samples computed in double precision. The three measuring functions
 * first weight the signal with a Hann window, then evaluate single frequencies with the Goertzel
 * routine, so frequencies need not fall on DFT bins.
 */
#include "TestSignals.h"

#include "SignalAnalysis.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace testsignals {

namespace {
const double Pi = 3.14159265358979323846;
}

std::vector<float> harmonic(int sampleRate, double f0, int harmonics, double amplitude, int length)
{
    std::vector<float> x(length);
    for (int n = 0; n < length; ++n) {
        double v = 0.0;
        for (int h = 1; h <= harmonics; ++h)
            v += std::sin(2.0 * Pi * f0 * h * n / sampleRate) * amplitude / h;
        x[n] = float(v);
    }
    return x;
}

// A seed repeats the same samples only with the same standard library: the generator's sequence is
// standardised, the distribution's mapping to doubles is not.
std::vector<float> noise(double amplitude, int length, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> uniform(-amplitude, amplitude);
    std::vector<float> x(length);
    for (auto& v : x)
        v = float(uniform(generator));
    return x;
}

std::vector<float> sine(int sampleRate, double frequency, double amplitude, int length)
{
    std::vector<float> x(length);
    for (int n = 0; n < length; ++n)
        x[n] = float(amplitude * std::sin(2.0 * Pi * frequency * n / sampleRate));
    return x;
}

namespace {

// Dividing by length, not length - 1, makes the window periodic: four samples get the weights 0,
// 0.5, 1, 0.5. The taper keeps a strong tone from leaking into distant frequencies.
std::vector<double> hannWeighted(const float* x, int length)
{
    std::vector<double> w(length);
    for (int n = 0; n < length; ++n)
        w[n] = (0.5 - 0.5 * std::cos(2.0 * Pi * n / length)) * x[n];
    return w;
}

} // namespace

double magnitudeAt(const float* x, int length, int sampleRate, double frequency)
{
    return tvtest::goertzelMagnitude(hannWeighted(x, length), sampleRate, frequency);
}

double lowestStrongPeak(const float* x, int length, int sampleRate, double fmin, double fmax,
                        double step, double relative)
{
    const auto w = hannWeighted(x, length);
    std::vector<double> freq, mag;
    for (double f = fmin; f <= fmax; f += step) {
        freq.push_back(f);
        mag.push_back(tvtest::goertzelMagnitude(w, sampleRate, f));
    }
    double strongest = 0.0;
    for (double m : mag)
        strongest = std::max(strongest, m);
    // The ends of the range have only one neighbour and cannot be peaks. Magnitudes 1, 3, 2, 10, 4
    // with relative 0.1 give the second frequency, with 0.5 the fourth.
    for (size_t i = 1; i + 1 < mag.size(); ++i)
        if (mag[i] >= mag[i - 1] && mag[i] >= mag[i + 1] && mag[i] >= relative * strongest)
            return freq[i];
    return 0.0;
}

double strongestFrequency(const float* x, int length, int sampleRate, double fmin, double fmax, double step)
{
    const auto w = hannWeighted(x, length);
    double best = 0.0, bestFreq = 0.0;
    for (double f = fmin; f <= fmax; f += step) {
        const double m = tvtest::goertzelMagnitude(w, sampleRate, f);
        // The strict comparison keeps the lowest frequency on a tie and leaves 0.0 when no
        // magnitude is positive. Unlike in lowestStrongPeak, an end of the range can win.
        if (m > best) {
            best = m;
            bestFreq = f;
        }
    }
    return bestFreq;
}

} // namespace testsignals
