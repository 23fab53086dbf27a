#pragma once

#include <utility>
#include <vector>

// The one fast Fourier transform of the signal code: radix-2, in place, on
// split arrays (real parts in one array, imaginary parts in another), of one
// power-of-two size N fixed at construction, in float or double.
//
// Complex transforms of N points:
//   forward   Z[k] = sum over n of z[n] exp(-2 pi i k n / N)
//   inverse   z[n] = sum over k of Z[k] exp(+2 pi i k n / N)
//
// Real transforms of L = 2N samples. The samples go in with the even ones in
// re (re[n] = x[2n]) and the odd ones in im (im[n] = x[2n+1]), which is how a
// real sequence rides through a complex transform of half its length; the
// spectrum comes back in the same arrays, bin k in re[k], im[k]:
//   forwardReal     X[k] = sum over n of x[n] exp(-2 pi i k n / L) for
//                   k = 1 .. N-1; re[0] = X[0] (DC) and im[0] = X[N]
//                   (Nyquist), both real, share the first bin.
//   forwardRealOdd  X[k] = sum over n of x[n] exp(-2 pi i (k + 1/2) n / L),
//                   k = 0 .. N-1: every bin half a bin up, so no bin is
//                   purely real and the N bins hold the whole spectrum.
//   inverseReal, inverseRealOdd: back to the even/odd samples.
//
// No transform is normalised: an inverse after its forward gives the input
// times N (complex) or times L (real); the caller folds the factor into its
// own scaling.
//
// Threads: the transforms are const and touch nothing but the arrays handed
// in, so one object may serve any thread, several at once; construction and
// assignment happen before it is shared. The transforms allocate nothing
// (audio callback safe); the constructor builds every table.
template <typename Sample>
class Fft {
public:
    // An empty transform (no points), to be assigned a sized one.
    Fft() = default;
    // points: a power of two, at least 2; anything else throws
    // std::invalid_argument.
    explicit Fft(int points);

    int points() const { return points_; }

    void forward(Sample* re, Sample* im) const;
    void inverse(Sample* re, Sample* im) const;
    void forwardReal(Sample* re, Sample* im) const;
    void inverseReal(Sample* re, Sample* im) const;
    void forwardRealOdd(Sample* re, Sample* im) const;
    void inverseRealOdd(Sample* re, Sample* im) const;

    // The smallest power of two that is at least `count` (and at least 2):
    // the points a transform needs to hold `count` values.
    static int pointsFor(long count);

private:
    // One twiddle per butterfly of every stage, stage after stage: the stage
    // of l points uses l/2 entries from entry l/2 - 1 on.
    struct Twiddles {
        std::vector<Sample> re, im;
    };

    void reorder(Sample* re, Sample* im) const;
    void transformInTime(Sample* re, Sample* im, const Twiddles& twiddles) const;
    void transformInFrequency(Sample* re, Sample* im, const Twiddles& twiddles) const;

    int points_ = 0;
    std::vector<std::pair<int, int>> swaps_; // bit-reversal pairs, each once
    Twiddles forward_, inverse_;             // exp(-/+ 2 pi i k / l)
    Twiddles forwardOdd_, inverseOdd_;       // exp(-/+ pi i (2k + 1) / l)
    // Split factors of the real transforms, k < N/2: 2 pi k / L and
    // (2k + 1) pi / L.
    std::vector<Sample> splitCos_, splitSin_, splitOddCos_, splitOddSin_;
};

extern template class Fft<float>;
extern template class Fft<double>;
