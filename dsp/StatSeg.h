#pragma once

#include <vector>

class TRANSFORM;
class WINDOW;

// One segment of a signal and its analysis: windowed odd-frequency spectrum,
// power spectrum in linear and dB form, and cepstral pitch candidates.
//
// The segment size S is a power of two. The caller fills segment() and then
// calls dirsegtrans, powspec and pitchcand in that order. pitchcand clears
// power(), so read it before asking for candidates.
//
// Sizes are checked once, when the caller sets up (requireFit): a transform
// or window of the wrong length ends the process there with a fixed text on
// stderr. The per-block analysis calls never print or exit (they run on the
// audio thread): with sizes that do not fit they leave the analysis as it
// was. Everything is allocated by the constructor; the analysis calls
// allocate nothing. Not thread-safe.
class STATSEG {
public:
    static constexpr int MaxCandidates = 8;

    explicit STATSEG(int size);

    int size() const { return S; }

    // The signal to analyse. The analysis also uses it as scratch: after
    // dirsegtrans it holds the windowed segment, after powspec its first S/2
    // entries hold the power values.
    double* segment() { return segmentData.data(); }

    // Ends the process with the fixed text of the first size that does not
    // fit dirsegtrans (and, withCepstrum, pitchcand). For set-up time.
    void requireFit(const TRANSFORM& transform, const WINDOW& window, bool withCepstrum) const;

    // Whole segment when transform length n == S (window length must be S);
    // otherwise r = S/n in {2, 4, 8} half-overlapping sub-segments of n
    // samples from the middle of the segment (window length must be n).
    void dirsegtrans(TRANSFORM& transform, const WINDOW& window);

    // length == S: power of the whole-segment spectrum into power(), dB();
    // any other length: the same from the sub-segment spectra, power() kept.
    void powspec(int length);

    // Cepstral pitch candidates of the last powspec, strongest first.
    // transform must have real length S.
    void pitchcand(TRANSFORM& transform, int sampleRate, int segmentLength);

    const double* spectrum() const { return spectrumData.data(); }      // S/2 complex, interleaved
    const double* subspectra() const { return subspectraData.data(); }  // S/2 complex, interleaved
    int subsegmentRatio() const { return ratio; }
    const double* power() const { return powerData.data(); }            // S/2
    const double* powerCopy() const { return powerCopyData.data(); }    // S/2
    const double* dB() const { return dbData.data(); }                   // S/2

    int candidateCount() const { return candCount; }
    double candValue(int i) const { return candValues[i]; }  // S / peak quefrency
    double candAmp(int i) const { return candAmps[i]; }      // smoothed cepstral value

    // The first quefrency the peak search looks at (exposed for tests).
    static int lowestQuefrency(int sampleRate, int segmentLength);

private:
    const char* misfit(const TRANSFORM& transform, const WINDOW& window) const;
    void transformWhole(TRANSFORM& transform, const WINDOW& window);
    void transformSubsegments(TRANSFORM& transform, const WINDOW& window, int n);
    void storePower(const double* bins, bool keepPower);
    void insertCandidate(int quefrency, double amplitude);

    int S;
    int H;
    int ratio = 1;
    std::vector<double> segmentData;
    std::vector<double> re, im, scratch;
    std::vector<double> spectrumData, subspectraData;
    std::vector<double> powerData, powerCopyData, dbData;
    std::vector<double> cepstrum;

    int candCount = 0;
    double candValues[MaxCandidates] = {};
    double candAmps[MaxCandidates] = {};
};
