/*
 * Turns a segment, taken whole or as overlapping shorter pieces, into power and decibel spectra,
 * then picks pitch candidates from a cepstrum of the decibels. The stages hand data on through
 * member buffers, so their order matters: transformSegment fills a spectrum, computePowerSpectrum
 * with the matching length replaces the input samples by power and sets dbData_, and
 * findPitchCandidates reads whatever dbData_ last received. re_ and im_ are work space for the
 * transforms and the peak search. requireFit checks the sizes beforehand, since later stages just
 * return early on a mismatch.
 */
#include "SegmentAnalysis.h"

#include "FatalError.h"
#include "Transform.h"
#include "AnalysisWindow.h"

#include <algorithm>
#include <cmath>

namespace {
// 10*log10(p) = (10/ln 10)*ln(p); the natural logarithm is the cheaper call.
const double kDecibelsPerNeper = 4.3429448190325182765;
} // namespace

SegmentAnalysis::SegmentAnalysis(int size)
    : size_(size)
    , halfSize_(size / 2)
    , segmentData_(size, 0.0)
    , re_(size / 2, 0.0)
    , im_(size / 2, 0.0)
    , scratch_(size / 2, 0.0)
    , spectrumData_(size, 0.0)
    , subspectraData_(size, 0.0)
    , powerData_(size / 2, 0.0)
    , powerCopyData_(size / 2, 0.0)
    , dbData_(size / 2, 0.0)
    , cepstrum_(size, 0.0)
{
    std::fill(candidateValues_, candidateValues_ + kMaxCandidates, 1.0);
}

// The first size that does not fit, by its fixed text; null when they fit.
const char* SegmentAnalysis::misfit(const Transform& transform, const AnalysisWindow& window) const
{
    const int n = transform.realLength();
    if (n > size_)
        return "STATSEG::dirsegtrans_1";
    if (n == size_)
        return window.length() != size_ ? "STATSEG::dirsegtrans_2" : nullptr;
    // With size_ 512, n = 128 gives r = 4 and passes; n = 200 gives r = 2, but 400 is not 512, so
    // it is refused.
    const int r = n > 0 ? size_ / n : 0;
    if (n <= 0 || r * n != size_ || (r != 2 && r != 4 && r != 8))
        return "STATSEG::dirsegtrans_3";
    if (window.length() != n)
        return "STATSEG::dirsegtrans_4";
    return nullptr;
}

void SegmentAnalysis::requireFit(const Transform& transform, const AnalysisWindow& window, bool withCepstrum) const
{
    if (const char* text = misfit(transform, window))
        dspFatal(text);
    // The cepstrum comes back in re/im, so its transform must match them.
    if (withCepstrum && transform.realLength() != size_)
        dspFatal("STATSEG::pitchcand");
}

void SegmentAnalysis::transformSegment(Transform& transform, const AnalysisWindow& window)
{
    if (misfit(transform, window))
        return; // refused at set-up (requireFit); never reached by a checked caller
    const int n = transform.realLength();
    if (n == size_)
        transformWhole(transform, window);
    else
        transformSubsegments(transform, window, n);
}

void SegmentAnalysis::transformWhole(Transform& transform, const AnalysisWindow& window)
{
    ratio_ = 1;
    double* seg = segmentData_.data();
    // Windows segmentData_ in place, so a second call would window the samples twice; shorter
    // transforms work on a copy and must run before this one.
    window.apply(seg);
    for (int k = 0; k < halfSize_; ++k) {
        re_[k] = seg[2 * k];
        im_[k] = seg[2 * k + 1];
    }
    transform.forward(re_.data(), im_.data(), TransformType::OddFrequency);
    for (int k = 0; k < halfSize_; ++k) {
        spectrumData_[2 * k] = re_[k];
        spectrumData_[2 * k + 1] = im_[k];
    }
}

void SegmentAnalysis::transformSubsegments(Transform& transform, const AnalysisWindow& window, int n)
{
    ratio_ = size_ / n;
    const int bins = n / 2;
    for (int j = 0; j < ratio_; ++j) {
        // The pieces overlap by half and sit centred: size_ 512 with n 128 starts at 96, 160, 224
        // and 288, leaving 96 samples unread at either end.
        const int start = j * n / 2 + size_ / 4 - n / 4;
        std::copy(segmentData_.begin() + start, segmentData_.begin() + start + n, scratch_.begin());
        window.apply(scratch_.data());
        for (int k = 0; k < bins; ++k) {
            re_[k] = scratch_[2 * k];
            im_[k] = scratch_[2 * k + 1];
        }
        transform.forward(re_.data(), im_.data(), TransformType::OddFrequency);
        // Piece j occupies n values from j * n on, so the pieces together fill size_ values and
        // storePower can read them like one spectrum.
        double* out = subspectraData_.data() + 2 * j * bins;
        for (int k = 0; k < bins; ++k) {
            out[2 * k] = re_[k];
            out[2 * k + 1] = im_[k];
        }
    }
}

void SegmentAnalysis::computePowerSpectrum(int length)
{
    if (length == size_)
        storePower(spectrumData_.data(), false);
    else
        storePower(subspectraData_.data(), true);
}

void SegmentAnalysis::storePower(const double* bins, bool keepPower)
{
    for (int k = 0; k < halfSize_; ++k) {
        // The added 0.0001 keeps the logarithm finite: an empty bin reads -40 dB.
        const double p = bins[2 * k] * bins[2 * k] + bins[2 * k + 1] * bins[2 * k + 1] + 0.0001;
        if (!keepPower)
            powerData_[k] = p;
        powerCopyData_[k] = p;
        segmentData_[k] = p;
        dbData_[k] = kDecibelsPerNeper * std::log(p);
    }
}

int SegmentAnalysis::lowestQuefrency(int sampleRate, int segmentLength)
{
    const double binHz = double(sampleRate) / segmentLength;
    // At 48000 Hz and length 1024, e is 45 and the result 22; at 16000 Hz and 512, e is 67 and the
    // quotient 7, so the floor of 18 applies.
    const int e = std::max(1, static_cast<int>(std::floor(2100.0 / binHz + 0.5)));
    return std::max(18, segmentLength / e);
}

void SegmentAnalysis::findPitchCandidates(Transform& transform, int sampleRate, int segmentLength)
{
    if (transform.realLength() != size_) {
        candidateCount_ = 0; // refused at set-up (requireFit); never reached by a checked caller
        return;
    }
    const int i0 = lowestQuefrency(sampleRate, segmentLength);

    candidateCount_ = 0;
    std::fill(candidateAmplitudes_, candidateAmplitudes_ + kMaxCandidates, 0.0);
    std::fill(candidateValues_, candidateValues_ + kMaxCandidates, 1.0);
    std::fill(powerData_.begin(), powerData_.end(), 0.0);

    for (int k = 0; k < halfSize_; ++k) {
        re_[k] = dbData_[k];
        im_[k] = 0.0;
    }
    transform.inverse(re_.data(), im_.data(), TransformType::OddFrequency);
    double* c = cepstrum_.data();
    for (int k = 0; k < halfSize_; ++k) {
        c[2 * k] = re_[k];
        c[2 * k + 1] = im_[k];
    }
    if (i0 >= halfSize_ - 1)
        return;

    // Smoothing, notch fill, smoothing: a dip of less than 0.25 between two
    // higher neighbours is filled so it cannot split one peak into two.
    for (int n = i0; n <= halfSize_ - 2; ++n)
        re_[n] = c[n - 1] + c[n] + c[n + 1];
    for (int n = i0; n < halfSize_ - 1; ++n) {
        const double d1 = re_[n - 1] - re_[n];
        const double d2 = re_[n + 1] - re_[n];
        // Neighbours 5.0 and 5.2 around 4.9 give 5.1. The right neighbour is then copied untested:
        // being higher than the dip, it cannot be one itself.
        if (d1 > 0 && d2 > 0 && std::min(d1, d2) < 0.25) {
            im_[n] = (re_[n - 1] + re_[n + 1]) * 0.5;
            ++n;
            im_[n] = re_[n];
        } else {
            im_[n] = re_[n];
        }
    }
    for (int n = i0; n <= halfSize_ - 2; ++n)
        re_[n] = im_[n - 1] + im_[n] + im_[n + 1];

    // Skips a slope already falling at i0, whose top lies below the search range.
    int n = i0;
    while (n < halfSize_ && re_[n - 1] >= re_[n])
        ++n;
    while (n < halfSize_) {
        while (n < halfSize_ && re_[n - 1] < re_[n])
            ++n;
        const int q = n - 1;
        insertCandidate(q, re_[q]);
        n = q + 1;
        while (n < halfSize_ && re_[n - 1] >= re_[n])
            ++n;
    }
}

void SegmentAnalysis::insertCandidate(int quefrency, double amplitude)
{
    int slot = 0;
    // Keeps amplitudes in descending order, with the earlier peak first on a tie. Empty slots hold
    // 0, so a peak of zero or less finds no slot and is dropped.
    while (slot < kMaxCandidates && !(candidateAmplitudes_[slot] < amplitude))
        ++slot;
    if (slot == kMaxCandidates)
        return;
    for (int i = kMaxCandidates - 1; i > slot; --i) {
        candidateAmplitudes_[i] = candidateAmplitudes_[i - 1];
        candidateValues_[i] = candidateValues_[i - 1];
    }
    candidateAmplitudes_[slot] = amplitude;
    // Stored as size_ over quefrency, so longer quefrencies give smaller values: 64 with size_ 512
    // becomes 8.0.
    candidateValues_[slot] = double(size_) / quefrency;
    candidateCount_ = std::min(candidateCount_ + 1, kMaxCandidates);
}
