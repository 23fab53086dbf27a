#pragma once

#include "Fft.h"

#include <vector>

enum class TransformType {
    Ordinary,     // the DFT: bins 1 .. M-1, DC and Nyquist packed into bin 0
    OddFrequency, // bins at frequencies k + 1/2, k = 0 .. M-1
    PhaseTwiddle  // no transform: bin k times exp(-i*theta_k)
};

// Fast transform of a real sequence of length L (a power of two, at most 2048)
// through a complex radix-2 FFT of M = L/2 points.
//
// Data layout: a real sequence x[0 .. L-1] is passed as two arrays of M
// doubles, even samples in re (re[n] = x[2n]) and odd samples in im
// (im[n] = x[2n+1]); the spectrum comes back in place, bin k in re[k], im[k].
//
// A type outside TransformType (a number cast to it) warns on stderr and is
// treated as the ordinary DFT.
//
// A length the tables cannot serve ends the process with a fixed text on
// stderr: the pitch analysis has no sensible way to go on without it, and the
// block-size rules of the effect chain keep every length in range.
//
// All tables are built by init(); forward/inverse allocate nothing.
// Not thread-safe; one user at a time.
class Transform {
public:
    Transform() = default;
    explicit Transform(int realLength) { init(realLength); }

    void init(int realLength);

    void forward(double* re, double* im, TransformType type);
    void inverse(double* re, double* im, TransformType type);

    int realLength() const { return realLength_; }
    int complexLength() const { return complexLength_; }

private:
    void twiddlePhase(double* re, double* im) const;
    void untwiddlePhase(double* re, double* im) const;
    void scale(double* re, double* im) const;

    int realLength_ = 0;
    int complexLength_ = 0;

    Fft<double> fft_;                       // M points
    std::vector<double> phaseCos_, phaseSin_; // theta_k
};
