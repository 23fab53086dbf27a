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

// One group of a decimation-in-time stage: the `half` elements a pair with
// the `half` elements b after them; t = w*b, b = a - t, a = a + t.
template <typename Sample>
inline void ditGroup(Sample* re, Sample* im, int half, const Sample* TV_RESTRICT twRe,
                     const Sample* TV_RESTRICT twIm)
{
    Sample* TV_RESTRICT aRe = re;
    Sample* TV_RESTRICT aIm = im;
    Sample* TV_RESTRICT bRe = re + half;
    Sample* TV_RESTRICT bIm = im + half;
    for (int k = 0; k < half; ++k) {
        const Sample tRe = twRe[k] * bRe[k] - twIm[k] * bIm[k];
        const Sample tIm = twRe[k] * bIm[k] + twIm[k] * bRe[k];
        bRe[k] = aRe[k] - tRe;
        bIm[k] = aIm[k] - tIm;
        aRe[k] += tRe;
        aIm[k] += tIm;
    }
}

// One group of a decimation-in-frequency stage: a = a + b, b = (a - b)*w.
template <typename Sample>
inline void difGroup(Sample* re, Sample* im, int half, const Sample* TV_RESTRICT twRe,
                     const Sample* TV_RESTRICT twIm)
{
    Sample* TV_RESTRICT aRe = re;
    Sample* TV_RESTRICT aIm = im;
    Sample* TV_RESTRICT bRe = re + half;
    Sample* TV_RESTRICT bIm = im + half;
    for (int t = 0; t < half; ++t) {
        const Sample dRe = aRe[t] - bRe[t];
        const Sample dIm = aIm[t] - bIm[t];
        aRe[t] += bRe[t];
        aIm[t] += bIm[t];
        bRe[t] = dRe * twRe[t] - dIm * twIm[t];
        bIm[t] = dRe * twIm[t] + dIm * twRe[t];
    }
}

struct InTime {
    template <typename Sample>
    void operator()(Sample* re, Sample* im, int half, const Sample* twRe, const Sample* twIm) const
    {
        ditGroup(re, im, half, twRe, twIm);
    }
};

struct InFrequency {
    template <typename Sample>
    void operator()(Sample* re, Sample* im, int half, const Sample* twRe, const Sample* twIm) const
    {
        difGroup(re, im, half, twRe, twIm);
    }
};

// Runs one stage's groups. The two smallest stages have groups of one and
// two pairs; a loop of their own with a constant group size keeps the group
// overhead from dominating. The arithmetic is the same butterfly.
template <typename Sample, typename Group>
inline void runStage(Sample* re, Sample* im, int points, int half, const Sample* twRe, const Sample* twIm,
                     Group group)
{
    if (half == 1) {
        for (int at = 0; at < points; at += 2)
            group(re + at, im + at, 1, twRe, twIm);
    } else if (half == 2) {
        for (int at = 0; at < points; at += 4)
            group(re + at, im + at, 2, twRe, twIm);
    } else {
        for (int at = 0; at < points; at += 2 * half)
            group(re + at, im + at, half, twRe, twIm);
    }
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
// transform's own precision: the phase vocoder's float transform was always
// fed double-made twiddles and the display spectrum's float-made ones, and
// both results stay what they were to the last bit.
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
    reorder(re, im);
    decimateInTime(re, im, forward_);
}

template <typename Sample>
void Fft<Sample>::inverse(Sample* re, Sample* im) const
{
    reorder(re, im);
    decimateInTime(re, im, inverse_);
}

template <typename Sample>
void Fft<Sample>::forwardReal(Sample* re, Sample* im) const
{
    reorder(re, im);
    decimateInTime(re, im, forward_);
    splitOrdinary(re, im);
}

template <typename Sample>
void Fft<Sample>::inverseReal(Sample* re, Sample* im) const
{
    unsplitOrdinary(re, im);
    decimateInFrequency(re, im, inverse_);
    reorder(re, im);
}

// Twiddles of (2k + 1) pi / l at every stage of a decimation in time move
// every output bin up by half a bin. Going back, the half bin sits on the
// input index, where only the transposed flow (decimation in frequency)
// can carry it.
template <typename Sample>
void Fft<Sample>::forwardRealOdd(Sample* re, Sample* im) const
{
    reorder(re, im);
    decimateInTime(re, im, forwardOdd_);
    splitOdd(re, im);
}

template <typename Sample>
void Fft<Sample>::inverseRealOdd(Sample* re, Sample* im) const
{
    unsplitOdd(re, im);
    decimateInFrequency(re, im, inverseOdd_);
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

template <typename Sample>
void Fft<Sample>::decimateInTime(Sample* re, Sample* im, const Twiddles& twiddles) const
{
    for (int l = 2; l <= points_; l *= 2) {
        const int half = l / 2;
        runStage(re, im, points_, half, twiddles.re.data() + half - 1, twiddles.im.data() + half - 1,
                 InTime{});
    }
}

template <typename Sample>
void Fft<Sample>::decimateInFrequency(Sample* re, Sample* im, const Twiddles& twiddles) const
{
    for (int l = points_; l >= 2; l /= 2) {
        const int half = l / 2;
        runStage(re, im, points_, half, twiddles.re.data() + half - 1, twiddles.im.data() + half - 1,
                 InFrequency{});
    }
}

// Z = FFT(even + i*odd). With E = (Z[k] + conj Z[N-k])/2 and
// O = (Z[k] - conj Z[N-k])/(2i): X[k] = E + W^k O, X[N-k] = conj(E - W^k O),
// W = exp(-2 pi i / L).
template <typename Sample>
void Fft<Sample>::splitOrdinary(Sample* re, Sample* im) const
{
    const int half = points_ / 2;
    const Sample a = re[0];
    const Sample b = im[0];
    re[0] = a + b;
    im[0] = a - b;
    for (int k = 1; k < half; ++k) {
        const int m = points_ - k;
        const Sample eRe = Sample(0.5) * (re[k] + re[m]);
        const Sample eIm = Sample(0.5) * (im[k] - im[m]);
        const Sample oRe = Sample(0.5) * (im[k] + im[m]);
        const Sample oIm = Sample(-0.5) * (re[k] - re[m]);
        const Sample c = splitCos_[k];
        const Sample s = splitSin_[k];
        // W^k O with W^k = c - i s
        const Sample wRe = c * oRe + s * oIm;
        const Sample wIm = c * oIm - s * oRe;
        re[k] = eRe + wRe;
        im[k] = eIm + wIm;
        re[m] = eRe - wRe;
        im[m] = -(eIm - wIm);
    }
    im[half] = -im[half];
}

// The inverse of splitOrdinary, left at twice the size (so the whole inverse
// comes out at L times the samples): Z'[k] = (X[k] + conj X[N-k]) +
// i (X[k] - conj X[N-k]) conj(W^k).
template <typename Sample>
void Fft<Sample>::unsplitOrdinary(Sample* re, Sample* im) const
{
    const int half = points_ / 2;
    const Sample dc = re[0];
    const Sample nyquist = im[0];
    re[0] = dc + nyquist;
    im[0] = dc - nyquist;
    for (int k = 1; k < half; ++k) {
        const int m = points_ - k;
        const Sample eRe = re[k] + re[m];
        const Sample eIm = im[k] - im[m];
        const Sample dRe = re[k] - re[m];
        const Sample dIm = im[k] + im[m];
        const Sample c = splitCos_[k];
        const Sample s = splitSin_[k];
        // O = d conj(W^k), conj(W^k) = c + i s
        const Sample oRe = dRe * c - dIm * s;
        const Sample oIm = dRe * s + dIm * c;
        // Z[k] = E + iO, Z[N-k] = conj(E) + i conj(O)
        re[k] = eRe - oIm;
        im[k] = eIm + oRe;
        re[m] = eRe + oIm;
        im[m] = -eIm + oRe;
    }
    re[half] *= Sample(2);
    im[half] *= Sample(-2);
}

// Half a bin up, bin k pairs with bin N-1-k: A = (Z[k] + conj Z[N-1-k])/2,
// B = (Z[k] - conj Z[N-1-k])/(2i), X[k] = A + V_k B,
// X[N-1-k] = conj(A - V_k B), V_k = exp(-i (2k+1) pi / L).
template <typename Sample>
void Fft<Sample>::splitOdd(Sample* re, Sample* im) const
{
    for (int k = 0; k < points_ / 2; ++k) {
        const int m = points_ - 1 - k;
        const Sample aRe = Sample(0.5) * (re[k] + re[m]);
        const Sample aIm = Sample(0.5) * (im[k] - im[m]);
        const Sample bRe = Sample(0.5) * (im[k] + im[m]);
        const Sample bIm = Sample(-0.5) * (re[k] - re[m]);
        const Sample c = splitOddCos_[k];
        const Sample s = splitOddSin_[k];
        const Sample vRe = c * bRe + s * bIm;
        const Sample vIm = c * bIm - s * bRe;
        re[k] = aRe + vRe;
        im[k] = aIm + vIm;
        re[m] = aRe - vRe;
        im[m] = -(aIm - vIm);
    }
}

template <typename Sample>
void Fft<Sample>::unsplitOdd(Sample* re, Sample* im) const
{
    for (int k = 0; k < points_ / 2; ++k) {
        const int m = points_ - 1 - k;
        const Sample aRe = re[k] + re[m];
        const Sample aIm = im[k] - im[m];
        const Sample dRe = re[k] - re[m];
        const Sample dIm = im[k] + im[m];
        const Sample c = splitOddCos_[k];
        const Sample s = splitOddSin_[k];
        const Sample bRe = dRe * c - dIm * s;
        const Sample bIm = dRe * s + dIm * c;
        re[k] = aRe - bIm;
        im[k] = aIm + bRe;
        re[m] = aRe + bIm;
        im[m] = -aIm + bRe;
    }
}

template class Fft<float>;
template class Fft<double>;
