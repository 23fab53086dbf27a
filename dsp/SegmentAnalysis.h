#pragma once

#include <vector>

class Transform;
class AnalysisWindow;

// One segment of a signal and its analysis: windowed odd-frequency spectrum,
// power spectrum in linear and dB form, and cepstral pitch candidates.
//
// The segment size S is a power of two. The caller fills segment() and then
// calls transformSegment, computePowerSpectrum and findPitchCandidates in that order. findPitchCandidates clears
// power(), so read it before asking for candidates.
//
// Sizes are checked once, when the caller sets up (requireFit): a transform
// or window of the wrong length ends the process there with a fixed text on
// stderr. The per-block analysis calls never print or exit (they run on the
// audio thread): with sizes that do not fit they leave the analysis as it
// was. Everything is allocated by the constructor; the analysis calls
// allocate nothing. Not thread-safe.
class SegmentAnalysis {
public:
    static constexpr int kMaxCandidates = 8;

    explicit SegmentAnalysis(int size);

    int size() const { return size_; }

    // The signal to analyse. The analysis also uses it as scratch: after
    // transformSegment it holds the windowed segment, after computePowerSpectrum its first S/2
    // entries hold the power values.
    double* segment() { return segmentData_.data(); }

    // Ends the process with the fixed text of the first size that does not
    // fit transformSegment (and, withCepstrum, findPitchCandidates). For set-up time.
    void requireFit(const Transform& transform, const AnalysisWindow& window, bool withCepstrum) const;

    // Whole segment when transform length n == S (window length must be S);
    // otherwise r = S/n in {2, 4, 8} half-overlapping sub-segments of n
    // samples from the middle of the segment (window length must be n).
    void transformSegment(Transform& transform, const AnalysisWindow& window);

    // length == S: power of the whole-segment spectrum into power(), dB();
    // any other length: the same from the sub-segment spectra, power() kept.
    void computePowerSpectrum(int length);

    // Cepstral pitch candidates of the last computePowerSpectrum, strongest first.
    // transform must have real length S.
    void findPitchCandidates(Transform& transform, int sampleRate, int segmentLength);

    const double* spectrum() const { return spectrumData_.data(); }      // S/2 complex, interleaved
    const double* subspectra() const { return subspectraData_.data(); }  // S/2 complex, interleaved
    int subsegmentRatio() const { return ratio_; }
    const double* power() const { return powerData_.data(); }            // S/2
    const double* powerCopy() const { return powerCopyData_.data(); }    // S/2
    const double* dB() const { return dbData_.data(); }                   // S/2

    int candidateCount() const { return candidateCount_; }
    double candidateValue(int i) const { return candidateValues_[i]; }  // S / peak quefrency
    double candidateAmplitude(int i) const { return candidateAmplitudes_[i]; }      // smoothed cepstral value

    // The first quefrency the peak search looks at (exposed for tests).
    static int lowestQuefrency(int sampleRate, int segmentLength);

private:
    const char* misfit(const Transform& transform, const AnalysisWindow& window) const;
    void transformWhole(Transform& transform, const AnalysisWindow& window);
    void transformSubsegments(Transform& transform, const AnalysisWindow& window, int n);
    void storePower(const double* bins, bool keepPower);
    void insertCandidate(int quefrency, double amplitude);

    int size_;
    int halfSize_;
    int ratio_ = 1;
    std::vector<double> segmentData_;
    std::vector<double> re_, im_, scratch_;
    std::vector<double> spectrumData_, subspectraData_;
    std::vector<double> powerData_, powerCopyData_, dbData_;
    std::vector<double> cepstrum_;

    int candidateCount_ = 0;
    double candidateValues_[kMaxCandidates] = {};
    double candidateAmplitudes_[kMaxCandidates] = {};
};
