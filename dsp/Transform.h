#pragma once

#include <vector>

// Fast transform of a real sequence of length L (a power of two, at most 2048)
// through a complex radix-2 FFT of M = L/2 points.
//
// Data layout: a real sequence x[0 .. L-1] is passed as two arrays of M
// doubles, even samples in re (re[n] = x[2n]) and odd samples in im
// (im[n] = x[2n+1]); the spectrum comes back in place, bin k in re[k], im[k].
//
// Types:
//   0  ordinary DFT: bins k = 1 .. M-1 in re/im; re[0] = DC, im[0] = Nyquist
//   1  odd-frequency DFT: bin k at frequency k + 1/2, k = 0 .. M-1
//   2  phase twiddle only (multiplies bin k by exp(-i*theta_k))
// Any other type warns on stderr and is treated as type 0.
//
// A length the tables cannot serve ends the process with a fixed text on
// stderr: the pitch analysis has no sensible way to go on without it, and the
// block-size rules of the effect chain keep every length in range.
//
// All tables are built by init(); dirtrans/invtrans allocate nothing.
// Not thread-safe; one user at a time.
class TRANSFORM {
public:
    TRANSFORM() = default;
    explicit TRANSFORM(int realLength) { init(realLength); }

    void init(int realLength);

    void dirtrans(double* re, double* im, int type);
    void invtrans(double* re, double* im, int type);

    int realLength() const { return L; }
    int complexLength() const { return M; }

private:
    void bitReverse(double* re, double* im) const;
    void forwardStages(double* re, double* im, const double* twRe, const double* twIm) const;
    void inverseStages(double* re, double* im, const double* twRe, const double* twIm) const;
    void splitOrdinary(double* re, double* im) const;
    void unsplitOrdinary(double* re, double* im) const;
    void splitOdd(double* re, double* im) const;
    void unsplitOdd(double* re, double* im) const;
    void twiddlePhase(double* re, double* im) const;
    void untwiddlePhase(double* re, double* im) const;
    void scale(double* re, double* im) const;

    int L = 0;
    int M = 0;
    int halfM = 0;
    int stages = 0;

    std::vector<int> swapFrom, swapTo;                   // bit-reversal pairs
    std::vector<double> fwdRe, fwdIm, fwdOddRe, fwdOddIm; // per-stage, l = 2 .. M
    std::vector<double> invRe, invIm, invOddRe, invOddIm; // per-stage, l = M .. 2
    std::vector<double> splitCos, splitSin;               // 2*pi*k/L
    std::vector<double> splitOddCos, splitOddSin;         // (2k+1)*pi/L
    std::vector<double> phaseCos, phaseSin;               // theta_k
};
