#include "PeriodDetector.h"

#include "ParabolicPeak.h"
#include "StretchSums.h"

#include <algorithm>
#include <cmath>

namespace {

// The decimated rate aimed for: voices up to about 800 Hz keep a few lags
// per period, and the band kept (to about 2.5 kHz) holds the harmonics that
// carry the period.
constexpr int kTargetRate = 5000;
// Of the NSDF's maxima, the first to reach this share of the highest is the
// period; the later ones are its multiples.
constexpr float kKeyMaximumShare = 0.9f;

}  // namespace

void PeriodDetector::init(int frameLength, int sampleRate, int minPeriod, int maxPeriod)
{
    frameLength_ = frameLength;
    factor_ = std::max(1, sampleRate / kTargetRate);
    length_ = frameLength / factor_;
    minPeriod_ = std::max(2, minPeriod);
    maxPeriod_ = std::max(minPeriod_, std::min(maxPeriod, frameLength / 2));
    minLag_ = std::max(1, minPeriod_ / factor_);
    maxLag_ = std::min(length_ - 2, maxPeriod_ / factor_ + 1);
    squares_.assign(frameLength_ + 1, 0.0);
    low_.assign(length_, 0.0f);
    nsdf_.assign(maxLag_ + 2, 0.0f);
    clarity_ = 0.0f;
}

int PeriodDetector::detect(const float* frame, float minClarity)
{
    clarity_ = 0.0f;
    fillSquareSums(frame, frameLength_, squares_.data());
    decimate(frame);
    coarseNsdf();
    float coarse = 0.0f;
    if (pickCoarseLag(&coarse) == 0)
        return 0;

    return refine(frame, coarse, minClarity);
}

// The full-rate peak lies within one decimated lag of the coarse one.
int PeriodDetector::refine(const float* frame, float coarse, float minClarity)
{
    const int centre = static_cast<int>(std::lround(coarse * factor_));
    const int from = std::max(minPeriod_, centre - factor_);
    const int to = std::min(maxPeriod_, centre + factor_);
    int best = 0;
    float bestValue = -2.0f, below = 0.0f, above = 0.0f, previous = 0.0f;
    bool aboveKnown = false;
    for (int lag = from; lag <= to; ++lag) {
        const float v = fullRateNsdf(frame, lag);
        if (lag == best + 1) {
            above = v;
            aboveKnown = true;
        }
        if (v > bestValue) {
            bestValue = v;
            best = lag;
            below = previous;
            aboveKnown = false;
        }
        previous = v;
    }
    if (best == 0 || clarity_ < minClarity)
        return 0;
    // The fraction from a parabola through the peak and its neighbours (those
    // the search did not reach are worked out here).
    refined_ = float(best);
    if (best > minPeriod_ && best < maxPeriod_) {
        const float a = best > from ? below : fullRateNsdf(frame, best - 1);
        const float c = aboveKnown ? above : fullRateNsdf(frame, best + 1);
        refined_ += parabolicPeakOffset(a, bestValue, c);
    }
    return best;
}

int PeriodDetector::periodNear(const float* frame, int expected, float ratio, float minClarity)
{
    const int lo = std::max(minLag_, static_cast<int>(std::ceil(float(expected) / ratio / float(factor_))));
    const int hi = std::min(maxLag_, static_cast<int>(std::floor(float(expected) * ratio / float(factor_))));
    int best = 0;
    for (int t = std::max(1, lo); t <= hi; ++t)
        if (nsdf_[t] > nsdf_[t - 1] && nsdf_[t] >= nsdf_[t + 1] && (best == 0 || nsdf_[t] > nsdf_[best]))
            best = t;
    if (best == 0)
        return 0;
    const float keptClarity = clarity_, keptRefined = refined_;
    clarity_ = nsdf_[best];
    const float coarse = float(best) + parabolicPeakOffset(nsdf_[best - 1], nsdf_[best], nsdf_[best + 1]);
    const int period = refine(frame, coarse, minClarity);
    if (period == 0) {
        clarity_ = keptClarity;
        refined_ = keptRefined;
    }
    return period;
}

float PeriodDetector::repeatsAfter(int period) const
{
    const int lag = static_cast<int>(std::lround(float(period) / float(factor_)));
    return lag >= 1 && lag <= maxLag_ ? nsdf_[lag] : 0.0f;
}

// Box averages of factor_ samples, then a [1 2 1]/4 smoother: together a
// low-pass with nulls at the decimated rate and at its Nyquist frequency.
void PeriodDetector::decimate(const float* frame)
{
    const float scale = 1.0f / float(factor_);
    for (int m = 0; m < length_; ++m) {
        const float* in = frame + m * factor_;
        float sum = 0.0f;
        for (int k = 0; k < factor_; ++k)
            sum += in[k];
        low_[m] = sum * scale;
    }
    float previous = low_[0];
    for (int m = 1; m + 1 < length_; ++m) {
        const float current = low_[m];
        low_[m] = 0.25f * previous + 0.5f * current + 0.25f * low_[m + 1];
        previous = current;
    }
    // The mean would add a positive bias at every lag.
    float mean = 0.0f;
    for (int m = 0; m < length_; ++m)
        mean += low_[m];
    mean /= float(length_);
    for (int m = 0; m < length_; ++m)
        low_[m] -= mean;
}

void PeriodDetector::coarseNsdf()
{
    const float* x = low_.data();
    float energy = 0.0f;
    for (int j = 0; j < length_; ++j)
        energy += x[j] * x[j];
    // m(t) = sum over j < length - t of x[j]^2 + x[j+t]^2, updated lag by lag.
    float m = 2.0f * energy;
    nsdf_[0] = 1.0f;
    for (int lag = 1; lag <= maxLag_ + 1; ++lag) {
        m -= x[lag - 1] * x[lag - 1] + x[length_ - lag] * x[length_ - lag];
        const float r = crossSum(x, x + lag, length_ - lag);
        nsdf_[lag] = m > 1e-20f ? 2.0f * r / m : 0.0f;
    }
}

// The first maximum of a positive stretch of the NSDF (after it has first
// gone negative) that reaches kKeyMaximumShare of the highest such maximum.
// Returns its lag (0 if none) and the parabola-refined lag; its NSDF value
// is the frame's clarity, judged on the low-passed signal so that breath
// noise above the voice's harmonics does not count against it.
int PeriodDetector::pickCoarseLag(float* refinedLag)
{
    int lag = 1;
    while (lag <= maxLag_ && nsdf_[lag] > 0.0f)
        ++lag;
    float highest = 0.0f;
    for (int t = lag; t <= maxLag_; ++t)
        if (t >= minLag_ && nsdf_[t] > nsdf_[t - 1] && nsdf_[t] >= nsdf_[t + 1])
            highest = std::max(highest, nsdf_[t]);
    if (highest <= 0.0f)
        return 0;
    for (int t = lag; t <= maxLag_; ++t) {
        if (t < minLag_ || !(nsdf_[t] > nsdf_[t - 1] && nsdf_[t] >= nsdf_[t + 1]))
            continue;
        if (nsdf_[t] < kKeyMaximumShare * highest)
            continue;
        *refinedLag = float(t) + parabolicPeakOffset(nsdf_[t - 1], nsdf_[t], nsdf_[t + 1]);
        clarity_ = nsdf_[t];
        return t;
    }
    return 0;
}

float PeriodDetector::fullRateNsdf(const float* frame, int lag) const
{
    const int n = frameLength_ - lag;
    const double* sums = squares_.data();
    return normalisedMatch(frame, frame + lag, n, stretchEnergy(sums, 0, n) + stretchEnergy(sums, lag, n));
}
