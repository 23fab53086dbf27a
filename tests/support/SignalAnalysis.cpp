/*
 * Makes repeatable test signals and measures delay, pitch, level and difference in recorded ones.
 * The functions keep no state between calls. Pitch is found in two ways: fundamentalHz compares
 * the waveform with shifted copies of itself, while lowestStrongPeakHz applies a window and scans
 * the spectrum through goertzelMagnitude. Both return 0 when the input is too short, whereas
 * bestLag returns -1.
 */
#include "SignalAnalysis.h"

#include <algorithm>
#include <cmath>

namespace tvtest {

std::vector<float> whiteNoise(size_t frames, float amplitude, uint32_t seed)
{
    std::vector<float> out(frames);
    // Zero is replaced because xorshift never leaves it: every sample would come out as
    // -amplitude.
    uint32_t state = seed ? seed : 1;
    for (auto& v : out) {
        // xorshift32: the same sequence on every platform and library.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to -1..1 before scaling; a state of 2147483648, half the range,
        // gives 0.
        v = amplitude * (float(state) / 4294967296.0f * 2.0f - 1.0f);
    }
    return out;
}

std::vector<float> harmonicTone(int sampleRate, double f0, double seconds, int harmonics, float amplitude)
{
    const size_t n = size_t(seconds * sampleRate);
    std::vector<float> out(n);
    const double twoPi = 2.0 * M_PI;
    float peak = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / sampleRate;
        double v = 0.0;
        for (int k = 1; k <= harmonics; ++k) {
            // Harmonics at or above half the sample rate would fold back as false tones. At 22050
            // Hz with f0 = 2500, the fifth (12500) is past 11025, so four remain.
            if (k * f0 >= sampleRate / 2.0)
                break;
            v += std::sin(twoPi * k * f0 * t) / k;
        }
        out[i] = float(v);
        peak = std::max(peak, std::fabs(out[i]));
    }
    // The peak of the sum is known only once all samples are made. It stays 0 when no harmonic
    // fits below half the rate, and the division is then skipped.
    if (peak > 0.0f)
        for (auto& v : out)
            v *= amplitude / peak;
    return out;
}

int bestLag(const std::vector<float>& reference, const std::vector<float>& recorded, int maxLag, size_t window,
            double* peak)
{
    window = std::min(window, reference.size());
    // The last lag reads up to recorded[maxLag + window - 1]. On this return *peak is left
    // untouched.
    if (window == 0 || recorded.size() < window + size_t(maxLag))
        return -1;
    double refEnergy = 0.0;
    for (size_t i = 0; i < window; ++i)
        refEnergy += double(reference[i]) * reference[i];

    int best = -1;
    // Scores lie within -1..1, so the first lag that can be scored always beats -2. Where silence
    // leaves none to score, the result is -1 and *peak receives -2. Equal scores keep the smaller
    // lag.
    double bestScore = -2.0;
    for (int lag = 0; lag <= maxLag; ++lag) {
        const float* r = recorded.data() + lag;
        double dot = 0.0, energy = 0.0;
        for (size_t i = 0; i < window; ++i) {
            dot += double(reference[i]) * r[i];
            energy += double(r[i]) * r[i];
        }
        if (energy <= 0.0 || refEnergy <= 0.0)
            continue;
        double score = dot / std::sqrt(refEnergy * energy);
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    if (peak)
        *peak = bestScore;
    return best;
}

double fundamentalHz(const float* x, size_t count, int sampleRate, double minHz, double maxHz)
{
    // Periods to search, in samples: 60..800 Hz at 22050 Hz gives lags 27 to 367, and at least 736
    // samples are then required. The lower limit of 2 leaves a usable neighbour below the chosen
    // lag.
    const size_t maxTau = size_t(sampleRate / minHz);
    const size_t minTau = std::max<size_t>(2, size_t(sampleRate / maxHz));
    if (count < 2 * maxTau + 2)
        return 0.0;
    // Every lag sums the same number of differences, so the sums compare fairly. The furthest
    // read, at lag maxTau + 1, is x[count - 1].
    const size_t w = count - maxTau - 1;

    std::vector<double> d(maxTau + 2, 0.0);
    for (size_t tau = 1; tau <= maxTau + 1; ++tau) {
        double sum = 0.0;
        for (size_t i = 0; i < w; ++i) {
            double diff = double(x[i]) - x[i + tau];
            sum += diff * diff;
        }
        d[tau] = sum;
    }
    // Cumulative mean normalised difference: dips well below 1 at the period
    // and its multiples; the first deep dip is the period.
    std::vector<double> cmnd(maxTau + 2, 1.0);
    double running = 0.0;
    for (size_t tau = 1; tau <= maxTau + 1; ++tau) {
        running += d[tau];
        // Silence keeps the running sum at 0; the value 1 then means no dip.
        cmnd[tau] = running > 0.0 ? d[tau] * double(tau) / running : 1.0;
    }
    size_t chosen = 0;
    for (size_t tau = minTau; tau <= maxTau; ++tau) {
        if (cmnd[tau] < 0.2) {
            // The first value under 0.2 is usually on the slope, so walk down to the bottom of
            // that dip.
            while (tau + 1 <= maxTau && cmnd[tau + 1] < cmnd[tau])
                ++tau;
            chosen = tau;
            break;
        }
    }
    // No dip went under 0.2: take the deepest one, but only if it is no higher than 0.5.
    if (chosen == 0) {
        double best = 1e300;
        for (size_t tau = minTau; tau <= maxTau; ++tau)
            if (cmnd[tau] < best) {
                best = cmnd[tau];
                chosen = tau;
            }
        if (best > 0.5)
            return 0.0;
    }
    // Parabolic interpolation around the dip for a sub-sample period.
    double a = cmnd[chosen - 1], b = cmnd[chosen], c = cmnd[chosen + 1];
    // Both neighbours exist, since d and cmnd reach maxTau + 1. With a = 0.3, b = 0.1, c = 0.2 the
    // offset is 0.5 * 0.1 / 0.3, about 0.17 of a sample towards c.
    double denom = a - 2.0 * b + c;
    double offset = denom != 0.0 ? 0.5 * (a - c) / denom : 0.0;
    return double(sampleRate) / (double(chosen) + offset);
}

double lowestStrongPeakHz(const float* x, size_t count, int sampleRate, double minHz, double maxHz, double fraction)
{
    if (count < 16 || maxHz <= minHz)
        return 0.0;
    // The Hann window fades both ends to zero, so that a strong tone does not spill into side
    // peaks that could pass for a lower one.
    std::vector<double> windowed(count);
    for (size_t i = 0; i < count; ++i)
        windowed[i] = x[i] * (0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(count - 1)));
    const double step = 0.5;
    std::vector<double> magnitude;
    for (double f = minHz; f <= maxHz; f += step)
        magnitude.push_back(goertzelMagnitude(windowed, sampleRate, f));
    const double strongest = *std::max_element(magnitude.begin(), magnitude.end());
    if (strongest <= 1e-9)
        return 0.0;
    // Needs a neighbour on each side, so the two ends of the range are left out. With minHz = 60,
    // index 30 means 75 Hz.
    for (size_t i = 1; i + 1 < magnitude.size(); ++i)
        if (magnitude[i] >= fraction * strongest && magnitude[i] >= magnitude[i - 1] && magnitude[i] >= magnitude[i + 1])
            return minHz + step * double(i);
    // No inner peak qualified, for instance when the spectrum is strongest at the edge of the
    // range: return the strongest step.
    return minHz + step * double(std::max_element(magnitude.begin(), magnitude.end()) - magnitude.begin());
}

double goertzelMagnitude(const std::vector<double>& windowed, int sampleRate, double frequencyHz)
{
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequencyHz / sampleRate);
    double s1 = 0.0, s2 = 0.0;
    for (double v : windowed) {
        const double s0 = v + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Rounding can push the sum slightly below zero, which sqrt would turn into NaN.
    return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2));
}

double rms(const float* samples, size_t count)
{
    if (count == 0)
        return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(count));
}

float maxDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    // Samples beyond the shorter vector are not looked at, so equal lengths have to be checked
    // separately.
    float worst = 0.0f;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, std::fabs(a[i] - b[i]));
    return worst;
}

} // namespace tvtest
