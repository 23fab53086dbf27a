#include "Fft.h"

#include "MathConstants.h"

#include <cmath>
#include <stdexcept>

namespace {

#if defined(__GNUC__) || defined(_MSC_VER)
#define TV_RESTRICT __restrict
#else
#define TV_RESTRICT
#endif

int bitsOf(int points)
{
    int bits = 0;
    while ((1 << bits) < points)
        ++bits;
    return bits;
}

int reversed(int value, int bits)
{
    int result = 0;
    for (int b = 0; b < bits; ++b) {
        result = (result << 1) | (value & 1);
        value >>= 1;
    }
    return result;
}

// One group of a stage: the `half` elements a pair with the `half` elements
// b after them. In time: t = w*b, b = a - t, a = a + t. In frequency:
// a = a + b, b = (a - b)*w.
template <bool kInTime, typename Sample>
inline void butterflyGroup(Sample* re, Sample* im, int half, const Sample* TV_RESTRICT twRe,
                           const Sample* TV_RESTRICT twIm)
{
    Sample* TV_RESTRICT aRe = re;
    Sample* TV_RESTRICT aIm = im;
    Sample* TV_RESTRICT bRe = re + half;
    Sample* TV_RESTRICT bIm = im + half;
    for (int k = 0; k < half; ++k) {
        if constexpr (kInTime) {
            const Sample tRe = twRe[k] * bRe[k] - twIm[k] * bIm[k];
            const Sample tIm = twRe[k] * bIm[k] + twIm[k] * bRe[k];
            bRe[k] = aRe[k] - tRe;
            bIm[k] = aIm[k] - tIm;
            aRe[k] += tRe;
            aIm[k] += tIm;
        } else {
            const Sample dRe = aRe[k] - bRe[k];
            const Sample dIm = aIm[k] - bIm[k];
            aRe[k] += bRe[k];
            aIm[k] += bIm[k];
            bRe[k] = dRe * twRe[k] - dIm * twIm[k];
            bIm[k] = dRe * twIm[k] + dIm * twRe[k];
        }
    }
}

// Runs one stage's groups. The two smallest stages have groups of one and
// two pairs; a loop of their own with a constant group size keeps the group
// overhead from dominating. The arithmetic is the same butterfly.
template <bool kInTime, typename Sample>
inline void runStage(Sample* re, Sample* im, int points, int half, const Sample* twRe, const Sample* twIm)
{
    if (half == 1) {
        for (int at = 0; at < points; at += 2)
            butterflyGroup<kInTime>(re + at, im + at, 1, twRe, twIm);
    } else if (half == 2) {
        for (int at = 0; at < points; at += 4)
            butterflyGroup<kInTime>(re + at, im + at, 2, twRe, twIm);
    } else {
        for (int at = 0; at < points; at += 2 * half)
            butterflyGroup<kInTime>(re + at, im + at, half, twRe, twIm);
    }
}

// The real transforms' split: bin k and its mirror m = mirrorSum - k of the
// complex transform of (even + i*odd) hold, conjugated, the spectra of the
// even and of the odd samples: A = (Z[k] + conj Z[m])/2,
// B = (Z[k] - conj Z[m])/(2i). Then X[k] = A + V B and X[m] = conj(A - V B),
// V = c - i s the bin's shift between the two halves. The ordinary
// transform pairs k with N-k (V = exp(-2 pi i k / L)), the odd one with
// N-1-k (V = exp(-i (2k+1) pi / L)).
template <typename Sample>
void splitPairs(Sample* re, Sample* im, int first, int half, int mirrorSum, const Sample* cosines,
                const Sample* sines)
{
    for (int k = first; k < half; ++k) {
        const int m = mirrorSum - k;
        const Sample aRe = Sample(0.5) * (re[k] + re[m]);
        const Sample aIm = Sample(0.5) * (im[k] - im[m]);
        const Sample bRe = Sample(0.5) * (im[k] + im[m]);
        const Sample bIm = Sample(-0.5) * (re[k] - re[m]);
        const Sample c = cosines[k];
        const Sample s = sines[k];
        const Sample vRe = c * bRe + s * bIm;
        const Sample vIm = c * bIm - s * bRe;
        re[k] = aRe + vRe;
        im[k] = aIm + vIm;
        re[m] = aRe - vRe;
        im[m] = -(aIm - vIm);
    }
}

// The inverse of splitPairs, left at twice the size (so a whole inverse comes
// out at L times the samples): Z[k] = (X[k] + conj X[m]) +
// i (X[k] - conj X[m]) conj(V), Z[m] its mirror.
template <typename Sample>
void unsplitPairs(Sample* re, Sample* im, int first, int half, int mirrorSum, const Sample* cosines,
                  const Sample* sines)
{
    for (int k = first; k < half; ++k) {
        const int m = mirrorSum - k;
        const Sample aRe = re[k] + re[m];
        const Sample aIm = im[k] - im[m];
        const Sample dRe = re[k] - re[m];
        const Sample dIm = im[k] + im[m];
        const Sample c = cosines[k];
        const Sample s = sines[k];
        const Sample bRe = dRe * c - dIm * s;
        const Sample bIm = dRe * s + dIm * c;
        re[k] = aRe - bIm;
        im[k] = aIm + bRe;
        re[m] = aRe + bIm;
        im[m] = -aIm + bRe;
    }
}

// Bin 0 of the even/odd transform becomes DC and Nyquist, and back (at twice
// the size), by the same sum and difference.
template <typename Sample>
void sumAndDifference(Sample& a, Sample& b)
{
    const Sample first = a;
    const Sample second = b;
    a = first + second;
    b = first - second;
}

} // namespace

template <typename Sample>
int Fft<Sample>::pointsFor(long count)
{
    int points = 2;
    while (points < count)
        points *= 2;
    return points;
}

// Ordinary twiddles are rounded from double, the odd ones worked out in the
// transform's own precision. Those are the exact factors the float users are
// defined with (the phase vocoder's ordinary transform, the display
// spectrum's odd one), so their output does not depend on which of them
// shares this class; the double transforms get the double values either way.
template <typename Sample>
Fft<Sample>::Fft(int points) : points_(points)
{
    if (points < 2 || (points & (points - 1)) != 0)
        throw std::invalid_argument("Fft: the number of points must be a power of two, at least 2");
    const int bits = bitsOf(points);
    for (int i = 1; i < points - 1; ++i) {
        const int r = reversed(i, bits);
        if (i < r)
            swaps_.emplace_back(i, r);
    }

    for (Twiddles* t : { &forward_, &inverse_, &forwardOdd_, &inverseOdd_ }) {
        t->re.reserve(size_t(points - 1));
        t->im.reserve(size_t(points - 1));
    }
    for (int l = 2; l <= points; l *= 2) {
        for (int k = 0; k < l / 2; ++k) {
            const double angle = 2.0 * kPi<double> * k / l;
            forward_.re.push_back(Sample(std::cos(angle)));
            forward_.im.push_back(Sample(-std::sin(angle)));
            inverse_.re.push_back(Sample(std::cos(angle)));
            inverse_.im.push_back(Sample(std::sin(angle)));

            const Sample oddAngle = Sample(2 * k + 1) * kPi<Sample> / Sample(l);
            forwardOdd_.re.push_back(std::cos(oddAngle));
            forwardOdd_.im.push_back(-std::sin(oddAngle));
            inverseOdd_.re.push_back(std::cos(oddAngle));
            inverseOdd_.im.push_back(std::sin(oddAngle));
        }
    }

    const int realLength = 2 * points;
    for (int k = 0; k < points / 2; ++k) {
        const double angle = 2.0 * kPi<double> * k / realLength;
        splitCos_.push_back(Sample(std::cos(angle)));
        splitSin_.push_back(Sample(std::sin(angle)));
        const Sample oddAngle = Sample(2 * k + 1) * kPi<Sample> / Sample(realLength);
        splitOddCos_.push_back(std::cos(oddAngle));
        splitOddSin_.push_back(std::sin(oddAngle));
    }
}

template <typename Sample>
void Fft<Sample>::forward(Sample* re, Sample* im) const
{
    transformInTime(re, im, forward_);
}

template <typename Sample>
void Fft<Sample>::inverse(Sample* re, Sample* im) const
{
    transformInTime(re, im, inverse_);
}

template <typename Sample>
void Fft<Sample>::forwardReal(Sample* re, Sample* im) const
{
    transformInTime(re, im, forward_);
    // Bin 0 carries DC and Nyquist, both real; bin N/2 is its own mirror,
    // so the pair loop leaves only its sign to turn.
    sumAndDifference(re[0], im[0]);
    splitPairs(re, im, 1, points_ / 2, points_, splitCos_.data(), splitSin_.data());
    im[points_ / 2] = -im[points_ / 2];
}

template <typename Sample>
void Fft<Sample>::inverseReal(Sample* re, Sample* im) const
{
    sumAndDifference(re[0], im[0]);
    unsplitPairs(re, im, 1, points_ / 2, points_, splitCos_.data(), splitSin_.data());
    re[points_ / 2] *= Sample(2);
    im[points_ / 2] *= Sample(-2);
    transformInFrequency(re, im, inverse_);
}

// Twiddles of (2k + 1) pi / l at every stage of a decimation in time move
// every output bin up by half a bin. Going back, the half bin sits on the
// input index, where only the transposed flow (decimation in frequency)
// can carry it.
template <typename Sample>
void Fft<Sample>::forwardRealOdd(Sample* re, Sample* im) const
{
    transformInTime(re, im, forwardOdd_);
    splitPairs(re, im, 0, points_ / 2, points_ - 1, splitOddCos_.data(), splitOddSin_.data());
}

template <typename Sample>
void Fft<Sample>::inverseRealOdd(Sample* re, Sample* im) const
{
    unsplitPairs(re, im, 0, points_ / 2, points_ - 1, splitOddCos_.data(), splitOddSin_.data());
    transformInFrequency(re, im, inverseOdd_);
}

// Bit-reversed input, then the stages from 2 points up.
template <typename Sample>
void Fft<Sample>::transformInTime(Sample* re, Sample* im, const Twiddles& twiddles) const
{
    reorder(re, im);
    for (int l = 2; l <= points_; l *= 2) {
        const int half = l / 2;
        runStage<true>(re, im, points_, half, twiddles.re.data() + half - 1, twiddles.im.data() + half - 1);
    }
}

// The stages from all points down, then the bit-reversed output put in order.
template <typename Sample>
void Fft<Sample>::transformInFrequency(Sample* re, Sample* im, const Twiddles& twiddles) const
{
    for (int l = points_; l >= 2; l /= 2) {
        const int half = l / 2;
        runStage<false>(re, im, points_, half, twiddles.re.data() + half - 1, twiddles.im.data() + half - 1);
    }
    reorder(re, im);
}

template <typename Sample>
void Fft<Sample>::reorder(Sample* re, Sample* im) const
{
    for (const auto& [i, r] : swaps_) {
        std::swap(re[i], re[r]);
        std::swap(im[i], im[r]);
    }
}

template class Fft<float>;
template class Fft<double>;
