#include "LoopbackAnalysis.h"

#include "Fft.h"

#include <algorithm>
#include <cmath>

namespace {

// A sample this close to full scale means the converter (or the sum on a
// sound server) has run out of range: the shape is broken and so is the peak.
constexpr float kClipLevel = 0.999f;
// Below this normalised correlation the probe was not heard at all: what the
// input holds is something else (room noise, a disconnected microphone).
constexpr double kHeardCorrelation = 0.1;
// Below this the probe was heard but other sound dominates: a cable gives
// about 1, headphones held to a microphone in a quiet room well above this.
constexpr double kClearCorrelation = 0.3;
// The peak must stand out from every other lag (echoes, a periodic hum) by
// this factor, or the largest of them could as well be the true one.
constexpr double kPeakToRest = 2.0;
// Lags this close to the peak belong to its own main lobe.
constexpr double kPeakLobeSeconds = 0.003;
// A window quieter than this (about -90 dBFS) counts as silent.
constexpr double kSilentRms = 3e-5;

} // namespace

LoopbackAnalysis::LoopbackAnalysis(std::vector<float> probe, int maxLagFrames, int sampleRate)
    : probe_(std::move(probe)), maxLag_(std::max(1, maxLagFrames)), sampleRate_(sampleRate)
{
    for (float v : probe_)
        probeEnergy_ += double(v) * v;
    // Room for the whole window and the probe after it, so the circular
    // correlation does not wrap onto the lags looked at.
    fft_ = Fft<double>(Fft<double>::pointsFor(long(windowFrames()) + long(probe_.size())));
    probeRe_.assign(size_t(fft_.points()), 0.0);
    probeIm_.assign(size_t(fft_.points()), 0.0);
    std::copy(probe_.begin(), probe_.end(), probeRe_.begin());
    fft_.forward(probeRe_.data(), probeIm_.data());
}

LoopbackAnalysis::Echo LoopbackAnalysis::findEcho(const float* recorded) const
{
    Echo echo;
    const int window = windowFrames();
    const int probeFrames = int(probe_.size());

    double energy = 0;
    for (int n = 0; n < window; ++n) {
        energy += double(recorded[n]) * recorded[n];
        echo.inputPeak = std::max(echo.inputPeak, std::fabs(recorded[n]));
    }
    if (std::sqrt(energy / window) < kSilentRms || probeEnergy_ <= 0)
        return echo;

    // c[lag] = sum_n recorded[n + lag] probe[n], through the spectra:
    // C = R conj(P), back by the inverse scaled by 1/points.
    const size_t points = size_t(fft_.points());
    std::vector<double> rRe(points, 0.0), rIm(points, 0.0);
    std::copy(recorded, recorded + window, rRe.begin());
    fft_.forward(rRe.data(), rIm.data());
    for (size_t k = 0; k < points; ++k) {
        const double re = rRe[k] * probeRe_[k] + rIm[k] * probeIm_[k];
        const double im = rIm[k] * probeRe_[k] - rRe[k] * probeIm_[k];
        rRe[k] = re;
        rIm[k] = im;
    }
    fft_.inverse(rRe.data(), rIm.data());
    const double toCorrelation = 1.0 / double(points);
    const auto correlationAt = [&](long lag) { return std::fabs(rRe[size_t(lag)] * toCorrelation); };

    long best = 0;
    for (long lag = 1; lag <= maxLag_; ++lag)
        if (correlationAt(lag) > correlationAt(best))
            best = lag;
    const double peak = correlationAt(best);

    const long lobe = std::max(1L, long(kPeakLobeSeconds * sampleRate_));
    double rest = 0;
    for (long lag = 0; lag <= maxLag_; ++lag)
        if (std::labs(lag - best) > lobe)
            rest = std::max(rest, correlationAt(lag));

    double heardEnergy = 0;
    for (int n = 0; n < probeFrames; ++n)
        heardEnergy += double(recorded[best + n]) * recorded[best + n];

    echo.lagFrames = best;
    echo.correlation = heardEnergy > 0 ? peak / std::sqrt(probeEnergy_ * heardEnergy) : 0.0;
    echo.peakToRest = rest > 0 ? peak / rest : INFINITY;

    // Clipping is judged where the probe came back, so a knock elsewhere in
    // the window does not spoil a good try.
    float heardPeak = 0;
    for (int n = 0; n < probeFrames; ++n)
        heardPeak = std::max(heardPeak, std::fabs(recorded[best + n]));

    if (heardPeak >= kClipLevel)
        echo.quality = Echo::Quality::Clipped;
    else if (echo.correlation < kHeardCorrelation)
        echo.quality = Echo::Quality::Silent;
    else if (echo.correlation < kClearCorrelation || echo.peakToRest < kPeakToRest)
        echo.quality = Echo::Quality::Noisy;
    else
        echo.quality = Echo::Quality::Clear;
    return echo;
}

LoopbackAnalysis::Verdict LoopbackAnalysis::judge(std::vector<Echo> echoes) const
{
    Verdict verdict;
    verdict.echoes = std::move(echoes);
    const auto any = [&](Echo::Quality q) {
        return std::any_of(verdict.echoes.begin(), verdict.echoes.end(),
                           [q](const Echo& e) { return e.quality == q; });
    };
    if (any(Echo::Quality::Clipped)) {
        verdict.outcome = Verdict::Outcome::Clipped;
        return verdict;
    }
    if (verdict.echoes.empty() || any(Echo::Quality::Silent)) {
        verdict.outcome = Verdict::Outcome::NoSignal;
        return verdict;
    }
    if (any(Echo::Quality::Noisy)) {
        verdict.outcome = Verdict::Outcome::TooNoisy;
        return verdict;
    }
    std::vector<long> lags;
    for (const Echo& e : verdict.echoes)
        lags.push_back(e.lagFrames);
    std::sort(lags.begin(), lags.end());
    if (lags.back() - lags.front() > 1) {
        verdict.outcome = Verdict::Outcome::NotRepeatable;
        return verdict;
    }
    verdict.outcome = Verdict::Outcome::Measured;
    verdict.roundTripFrames = lags[lags.size() / 2];
    return verdict;
}
