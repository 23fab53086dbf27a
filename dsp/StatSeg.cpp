/*
 * Turns a block of samples into a log power spectrum and that into a ranked list of pitch
 * candidates. The forward transform fills either the whole-segment or the sub-segment buffer,
 * powspec reads the one its length selects, and pitchcand works from the dB values alone, so it
 * follows whichever powspec ran last. The work arrays re and im are shared by the transforms and
 * the cepstral smoothing, so nothing in them outlives a call.
 */
#include "StatSeg.h"

#include "FatalError.h"
#include "Transform.h"
#include "Window.h"

#include <algorithm>
#include <cmath>

namespace {
// 10*log10(p) = (10/ln 10)*ln(p); the natural logarithm is the cheaper call.
const double DecibelsPerNeper = 4.3429448190325182765;
} // namespace

STATSEG::STATSEG(int size)
    : S(size)
    , H(size / 2)
    , segmentData(size, 0.0)
    , re(size / 2, 0.0)
    , im(size / 2, 0.0)
    , scratch(size / 2, 0.0)
    , spectrumData(size, 0.0)
    , subspectraData(size, 0.0)
    , powerData(size / 2, 0.0)
    , powerCopyData(size / 2, 0.0)
    , dbData(size / 2, 0.0)
    , cepstrum(size, 0.0)
{
    // Unused candidate slots read 1.0 with amplitude 0, the same state pitchcand resets them to.
    std::fill(candValues, candValues + MaxCandidates, 1.0);
}

// The first size that does not fit, by its fixed text; null when they fit.
const char* STATSEG::misfit(const TRANSFORM& transform, const WINDOW& window) const
{
    const int n = transform.realLength();
    if (n > S)
        return "STATSEG::dirsegtrans_1";
    if (n == S)
        return window.length() != S ? "STATSEG::dirsegtrans_2" : nullptr;
    // The product test rejects lengths that do not divide S: with S = 1024, n = 300 gives r = 3
    // and 900, not 1024. The guard on n keeps a zero length out of the division.
    const int r = n > 0 ? S / n : 0;
    if (n <= 0 || r * n != S || (r != 2 && r != 4 && r != 8))
        return "STATSEG::dirsegtrans_3";
    if (window.length() != n)
        return "STATSEG::dirsegtrans_4";
    return nullptr;
}

void STATSEG::requireFit(const TRANSFORM& transform, const WINDOW& window, bool withCepstrum) const
{
    if (const char* text = misfit(transform, window))
        dspFatal(text);
    // The cepstrum comes back in re/im, so its transform must match them.
    if (withCepstrum && transform.realLength() != S)
        dspFatal("STATSEG::pitchcand");
}

void STATSEG::dirsegtrans(TRANSFORM& transform, const WINDOW& window)
{
    if (misfit(transform, window))
        return; // refused at set-up (requireFit); never reached by a checked caller
    const int n = transform.realLength();
    if (n == S)
        transformWhole(transform, window);
    else
        transformSubsegments(transform, window, n);
}

void STATSEG::transformWhole(TRANSFORM& transform, const WINDOW& window)
{
    ratio = 1;
    double* seg = segmentData.data();
    // The window overwrites the segment, so a sub-segment pass on the same signal needs the
    // samples filled in again.
    window.apply(seg);
    for (int k = 0; k < H; ++k) {
        re[k] = seg[2 * k];
        im[k] = seg[2 * k + 1];
    }
    transform.dirtrans(re.data(), im.data(), TransformType::OddFrequency);
    for (int k = 0; k < H; ++k) {
        spectrumData[2 * k] = re[k];
        spectrumData[2 * k + 1] = im[k];
    }
}

void STATSEG::transformSubsegments(TRANSFORM& transform, const WINDOW& window, int n)
{
    ratio = S / n;
    const int bins = n / 2;
    for (int j = 0; j < ratio; ++j) {
        // Centres the run of sub-segments: S = 1024 and n = 256 give starts 192, 320, 448 and 576,
        // the last ending at 832, which leaves 192 samples unused on either side. Each is windowed
        // in a copy because its neighbours share half its samples.
        const int start = j * n / 2 + S / 4 - n / 4;
        std::copy(segmentData.begin() + start, segmentData.begin() + start + n, scratch.begin());
        window.apply(scratch.data());
        for (int k = 0; k < bins; ++k) {
            re[k] = scratch[2 * k];
            im[k] = scratch[2 * k + 1];
        }
        transform.dirtrans(re.data(), im.data(), TransformType::OddFrequency);
        double* out = subspectraData.data() + 2 * j * bins;
        for (int k = 0; k < bins; ++k) {
            out[2 * k] = re[k];
            out[2 * k + 1] = im[k];
        }
    }
}

void STATSEG::powspec(int length)
{
    if (length == S)
        storePower(spectrumData.data(), false);
    else
        storePower(subspectraData.data(), true);
}

void STATSEG::storePower(const double* bins, bool keepPower)
{
    for (int k = 0; k < H; ++k) {
        // The small offset keeps the logarithm finite: an empty bin reads -40 dB.
        const double p = bins[2 * k] * bins[2 * k] + bins[2 * k + 1] * bins[2 * k + 1] + 0.0001;
        if (!keepPower)
            powerData[k] = p;
        powerCopyData[k] = p;
        segmentData[k] = p;
        dbData[k] = DecibelsPerNeper * std::log(p);
    }
}

int STATSEG::lowestQuefrency(int sampleRate, int segmentLength)
{
    const double binHz = double(sampleRate) / segmentLength;
    // At 44100 Hz and 2048 samples a bin is 21.5 Hz wide, so e = 98 and the search starts at 2048
    // / 98 = 20. The lower bound of 1 prevents a division by zero when bins are very wide.
    const int e = std::max(1, static_cast<int>(std::floor(2100.0 / binHz + 0.5)));
    return std::max(18, segmentLength / e);
}

void STATSEG::pitchcand(TRANSFORM& transform, int sampleRate, int segmentLength)
{
    if (transform.realLength() != S) {
        candCount = 0; // refused at set-up (requireFit); never reached by a checked caller
        return;
    }
    const int i0 = lowestQuefrency(sampleRate, segmentLength);

    candCount = 0;
    std::fill(candAmps, candAmps + MaxCandidates, 0.0);
    std::fill(candValues, candValues + MaxCandidates, 1.0);
    std::fill(powerData.begin(), powerData.end(), 0.0);

    for (int k = 0; k < H; ++k) {
        re[k] = dbData[k];
        im[k] = 0.0;
    }
    transform.invtrans(re.data(), im.data(), TransformType::OddFrequency);
    // Copied out because re and im become the smoothing buffers below.
    double* c = cepstrum.data();
    for (int k = 0; k < H; ++k) {
        c[2 * k] = re[k];
        c[2 * k + 1] = im[k];
    }
    if (i0 >= H - 1)
        return;

    // Smoothing, notch fill, smoothing: a dip of less than 0.25 between two
    // higher neighbours is filled so it cannot split one peak into two.
    for (int n = i0; n <= H - 2; ++n)
        re[n] = c[n - 1] + c[n] + c[n + 1];
    for (int n = i0; n < H - 1; ++n) {
        const double d1 = re[n - 1] - re[n];
        const double d2 = re[n + 1] - re[n];
        // For 5.0, 4.9, 5.2 the smaller rise is 0.1, so the middle becomes 5.1. The right
        // neighbour is higher than the dip and cannot be one itself, so it is copied at once and
        // skipped.
        if (d1 > 0 && d2 > 0 && std::min(d1, d2) < 0.25) {
            im[n] = (re[n - 1] + re[n + 1]) * 0.5;
            ++n;
            im[n] = re[n];
        } else {
            im[n] = re[n];
        }
    }
    for (int n = i0; n <= H - 2; ++n)
        re[n] = im[n - 1] + im[n] + im[n + 1];

    // Skips an initial descent, so a slope already falling at i0 is not taken for a peak.
    int n = i0;
    while (n < H && re[n - 1] >= re[n])
        ++n;
    while (n < H) {
        while (n < H && re[n - 1] < re[n])
            ++n;
        // The climb stops at the first sample of a flat top; a curve still rising at the end
        // yields H - 1.
        const int q = n - 1;
        insertCandidate(q, re[q]);
        n = q + 1;
        while (n < H && re[n - 1] >= re[n])
            ++n;
    }
}

void STATSEG::insertCandidate(int quefrency, double amplitude)
{
    int slot = 0;
    // The strict comparison puts equal amplitudes after earlier ones and, as empty slots hold 0,
    // keeps out peaks that are not positive.
    while (slot < MaxCandidates && !(candAmps[slot] < amplitude))
        ++slot;
    if (slot == MaxCandidates)
        return;
    for (int i = MaxCandidates - 1; i > slot; --i) {
        candAmps[i] = candAmps[i - 1];
        candValues[i] = candValues[i - 1];
    }
    candAmps[slot] = amplitude;
    candValues[slot] = double(S) / quefrency;
    candCount = std::min(candCount + 1, MaxCandidates);
}
