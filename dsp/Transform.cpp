#include "Transform.h"
#include "Butterflies.h"

#include "FatalError.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

const double Pi = 3.14159265358979323846;

int reverseBits(int value, int bits)
{
    int reversed = 0;
    for (int b = 0; b < bits; ++b) {
        reversed = (reversed << 1) | (value & 1);
        value >>= 1;
    }
    return reversed;
}

int knownType(int type)
{
    if (type == 0 || type == 1 || type == 2)
        return type;
    std::fprintf(stderr, "Unknown Transform type (DFT considered)\n");
    return 0;
}

} // namespace

void TRANSFORM::init(int realLength)
{
    const int complexLength = realLength / 2;
    const int d = complexLength > 0
        ? static_cast<int>(std::floor(std::log10(double(complexLength)) / std::log10(2.0) + 0.5))
        : 0;
    // M = 1 would make the DC and middle bins of the real split the same
    // entry; no caller needs it, so it is refused like the other sizes.
    if (complexLength < 2 || complexLength > 1024 || complexLength != (1 << d))
        dspFatal("ERROR: TRANSFORM::init:", d);

    L = realLength;
    M = complexLength;
    halfM = M / 2;
    stages = d;

    swapFrom.clear();
    swapTo.clear();
    for (int i = 1; i <= M - 2; ++i) {
        const int r = reverseBits(i, stages);
        if (i < r) {
            swapFrom.push_back(i);
            swapTo.push_back(r);
        }
    }

    fwdRe.assign(M, 0.0); fwdIm.assign(M, 0.0);
    fwdOddRe.assign(M, 0.0); fwdOddIm.assign(M, 0.0);
    invRe.assign(M, 0.0); invIm.assign(M, 0.0);
    invOddRe.assign(M, 0.0); invOddIm.assign(M, 0.0);
    // Forward tables stage after stage for l = 2, 4, .., M; inverse tables
    // for l = M, M/2, .., 2, so each pass walks its table front to back.
    int at = 0;
    for (int l = 2; l <= M; l *= 2) {
        for (int k = 0; k < l / 2; ++k, ++at) {
            fwdRe[at] = std::cos(2.0 * Pi * k / l);
            fwdIm[at] = -std::sin(2.0 * Pi * k / l);
            fwdOddRe[at] = std::cos((2 * k + 1) * Pi / l);
            fwdOddIm[at] = -std::sin((2 * k + 1) * Pi / l);
        }
    }
    at = 0;
    for (int l = M; l >= 2; l /= 2) {
        for (int t = 0; t < l / 2; ++t, ++at) {
            invRe[at] = std::cos(2.0 * Pi * t / l);
            invIm[at] = std::sin(2.0 * Pi * t / l);
            invOddRe[at] = std::cos((2 * t + 1) * Pi / l);
            invOddIm[at] = std::sin((2 * t + 1) * Pi / l);
        }
    }

    splitCos.assign(halfM, 0.0); splitSin.assign(halfM, 0.0);
    splitOddCos.assign(halfM, 0.0); splitOddSin.assign(halfM, 0.0);
    for (int k = 0; k < halfM; ++k) {
        splitCos[k] = std::cos(2.0 * Pi * k / L);
        splitSin[k] = std::sin(2.0 * Pi * k / L);
        splitOddCos[k] = std::cos((2 * k + 1) * Pi / L);
        splitOddSin[k] = std::sin((2 * k + 1) * Pi / L);
    }

    phaseCos.assign(M, 0.0); phaseSin.assign(M, 0.0);
    for (int k = 0; k < M; ++k) {
        const double theta = (2.0 * k + 1) * (M + 1) * Pi / (2.0 * L);
        phaseCos[k] = std::cos(theta);
        phaseSin[k] = std::sin(theta);
    }
}

void TRANSFORM::dirtrans(double* re, double* im, int type)
{
    switch (knownType(type)) {
    case 1:
        bitReverse(re, im);
        forwardStages(re, im, fwdOddRe.data(), fwdOddIm.data());
        splitOdd(re, im);
        break;
    case 2:
        twiddlePhase(re, im);
        break;
    default:
        bitReverse(re, im);
        forwardStages(re, im, fwdRe.data(), fwdIm.data());
        splitOrdinary(re, im);
        break;
    }
}

void TRANSFORM::invtrans(double* re, double* im, int type)
{
    switch (knownType(type)) {
    case 1:
        unsplitOdd(re, im);
        inverseStages(re, im, invOddRe.data(), invOddIm.data());
        bitReverse(re, im);
        scale(re, im);
        break;
    case 2:
        untwiddlePhase(re, im);
        break;
    default:
        unsplitOrdinary(re, im);
        inverseStages(re, im, invRe.data(), invIm.data());
        bitReverse(re, im);
        scale(re, im);
        break;
    }
}

void TRANSFORM::bitReverse(double* re, double* im) const
{
    const int pairs = static_cast<int>(swapFrom.size());
    for (int p = 0; p < pairs; ++p) {
        const int i = swapFrom[p];
        const int r = swapTo[p];
        std::swap(re[i], re[r]);
        std::swap(im[i], im[r]);
    }
}

using butterflies::difGroup;
using butterflies::ditGroup;

// The two smallest stages have groups of one and two pairs; giving them
// loops of their own keeps the group overhead from dominating. The
// arithmetic is the same butterfly with the same table twiddles.
void TRANSFORM::forwardStages(double* re, double* im, const double* twRe, const double* twIm) const
{
    for (int l = 2; l <= M; l *= 2) {
        const int half = l / 2;
        if (half == 1) {
            for (int group = 0; group < M; group += 2)
                ditGroup(re + group, im + group, 1, twRe, twIm);
        } else if (half == 2) {
            for (int group = 0; group < M; group += 4)
                ditGroup(re + group, im + group, 2, twRe, twIm);
        } else {
            for (int group = 0; group < M; group += l)
                ditGroup(re + group, im + group, half, twRe, twIm);
        }
        twRe += half;
        twIm += half;
    }
}

void TRANSFORM::inverseStages(double* re, double* im, const double* twRe, const double* twIm) const
{
    for (int l = M; l >= 2; l /= 2) {
        const int half = l / 2;
        if (half == 1) {
            for (int group = 0; group < M; group += 2)
                difGroup(re + group, im + group, 1, twRe, twIm);
        } else if (half == 2) {
            for (int group = 0; group < M; group += 4)
                difGroup(re + group, im + group, 2, twRe, twIm);
        } else {
            for (int group = 0; group < M; group += l)
                difGroup(re + group, im + group, half, twRe, twIm);
        }
        twRe += half;
        twIm += half;
    }
}

// Z = FFT(even + i*odd). With E = (Z[k] + conj Z[M-k])/2 and
// O = (Z[k] - conj Z[M-k])/(2i): X[k] = E + W^k O, X[M-k] = conj(E - W^k O),
// W = exp(-2*pi*i/L).
void TRANSFORM::splitOrdinary(double* re, double* im) const
{
    const double a = re[0];
    const double b = im[0];
    re[0] = a + b;
    im[0] = a - b;
    for (int k = 1; k < halfM; ++k) {
        const int m = M - k;
        const double eRe = 0.5 * (re[k] + re[m]);
        const double eIm = 0.5 * (im[k] - im[m]);
        const double oRe = 0.5 * (im[k] + im[m]);
        const double oIm = -0.5 * (re[k] - re[m]);
        const double c = splitCos[k];
        const double s = splitSin[k];
        // W^k O with W^k = c - i s
        const double wRe = c * oRe + s * oIm;
        const double wIm = c * oIm - s * oRe;
        re[k] = eRe + wRe;
        im[k] = eIm + wIm;
        re[m] = eRe - wRe;
        im[m] = -(eIm - wIm);
    }
    im[halfM] = -im[halfM];
}

// Inverse of splitOrdinary, left scaled by 2 (the final division by L = 2M
// takes it out): Z' = (X[k] + conj X[M-k]) + i*(X[k] - conj X[M-k])*conj(W^k).
void TRANSFORM::unsplitOrdinary(double* re, double* im) const
{
    const double x0 = re[0];
    const double xM = im[0];
    re[0] = x0 + xM;
    im[0] = x0 - xM;
    for (int k = 1; k < halfM; ++k) {
        const int m = M - k;
        const double eRe = re[k] + re[m];
        const double eIm = im[k] - im[m];
        const double dRe = re[k] - re[m];
        const double dIm = im[k] + im[m];
        const double c = splitCos[k];
        const double s = splitSin[k];
        // O = d * conj(W^k), conj(W^k) = c + i s
        const double oRe = dRe * c - dIm * s;
        const double oIm = dRe * s + dIm * c;
        // Z[k] = E + iO, Z[M-k] = conj(E) + i conj(O)
        re[k] = eRe - oIm;
        im[k] = eIm + oRe;
        re[m] = eRe + oIm;
        im[m] = -eIm + oRe;
    }
    re[halfM] *= 2.0;
    im[halfM] *= -2.0;
}

// Odd-frequency split: A[k] = (Z[k] + conj Z[M-1-k])/2,
// B[k] = (Z[k] - conj Z[M-1-k])/(2i), X[k] = A + V_k B,
// X[M-1-k] = conj(A - V_k B), V_k = exp(-i*(2k+1)*pi/L).
void TRANSFORM::splitOdd(double* re, double* im) const
{
    for (int k = 0; k < halfM; ++k) {
        const int m = M - 1 - k;
        const double aRe = 0.5 * (re[k] + re[m]);
        const double aIm = 0.5 * (im[k] - im[m]);
        const double bRe = 0.5 * (im[k] + im[m]);
        const double bIm = -0.5 * (re[k] - re[m]);
        const double c = splitOddCos[k];
        const double s = splitOddSin[k];
        const double vRe = c * bRe + s * bIm;
        const double vIm = c * bIm - s * bRe;
        re[k] = aRe + vRe;
        im[k] = aIm + vIm;
        re[m] = aRe - vRe;
        im[m] = -(aIm - vIm);
    }
}

void TRANSFORM::unsplitOdd(double* re, double* im) const
{
    for (int k = 0; k < halfM; ++k) {
        const int m = M - 1 - k;
        const double aRe = re[k] + re[m];
        const double aIm = im[k] - im[m];
        const double dRe = re[k] - re[m];
        const double dIm = im[k] + im[m];
        const double c = splitOddCos[k];
        const double s = splitOddSin[k];
        const double bRe = dRe * c - dIm * s;
        const double bIm = dRe * s + dIm * c;
        re[k] = aRe - bIm;
        im[k] = aIm + bRe;
        re[m] = aRe + bIm;
        im[m] = -aIm + bRe;
    }
}

void TRANSFORM::twiddlePhase(double* re, double* im) const
{
    for (int k = 0; k < M; ++k) {
        const double r = re[k];
        const double i = im[k];
        re[k] = r * phaseCos[k] + i * phaseSin[k];
        im[k] = i * phaseCos[k] - r * phaseSin[k];
    }
}

void TRANSFORM::untwiddlePhase(double* re, double* im) const
{
    for (int k = 0; k < M; ++k) {
        const double r = re[k];
        im[k] = r * phaseSin[k];
        re[k] = r * phaseCos[k];
    }
}

void TRANSFORM::scale(double* re, double* im) const
{
    const double inverse = 1.0 / L;
    for (int k = 0; k < M; ++k) {
        re[k] *= inverse;
        im[k] *= inverse;
    }
}
