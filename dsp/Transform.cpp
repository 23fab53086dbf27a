/*
 * Runs a real-input FFT, its half-bin variant or a plain phase rotation, in place on a pair of
 * arrays. init() must come first, because it sizes the FFT and fills the phase tables that later
 * calls read. forward() and inverse() pass the type through knownType() before choosing a branch.
 */
#include "Transform.h"

#include "FatalError.h"
#include "MathConstants.h"

#include <cmath>
#include <cstdio>

namespace {

// Whatever comes in, the result is a listed enumerator, so the switches in forward() and inverse()
// need no default.
TransformType knownType(TransformType type)
{
    switch (type) {
    case TransformType::Ordinary:
    case TransformType::OddFrequency:
    case TransformType::PhaseTwiddle:
        return type;
    }
    std::fprintf(stderr, "Unknown Transform type (DFT considered)\n");
    return TransformType::Ordinary;
}

} // namespace

void Transform::init(int realLength)
{
    const int complexLength = realLength / 2;
    // Rounding to the nearest exponent keeps a quotient just under a whole number from being cut
    // down. M = 512 gives d = 9; M = 1000 gives d = 10 and is refused, since 1 << 10 is 1024.
    const int d = complexLength > 0
        ? static_cast<int>(std::floor(std::log10(double(complexLength)) / std::log10(2.0) + 0.5))
        : 0;
    // M = 1 would make the DC and middle bins of the real split the same
    // entry; no caller needs it, so it is refused like the other sizes.
    if (complexLength < 2 || complexLength > 1024 || complexLength != (1 << d))
        dspFatal("ERROR: TRANSFORM::init:", d);

    realLength_ = realLength;
    complexLength_ = complexLength;
    fft_ = Fft<double>(complexLength_);

    phaseCos_.assign(complexLength_, 0.0);
    phaseSin_.assign(complexLength_, 0.0);
    for (int k = 0; k < complexLength_; ++k) {
        // For L = 8 and M = 4, theta_0 is 5*pi/16 and theta_1 is 15*pi/16.
        const double theta = (2.0 * k + 1) * (complexLength_ + 1) * kPi<double> / (2.0 * realLength_);
        phaseCos_[k] = std::cos(theta);
        phaseSin_[k] = std::sin(theta);
    }
}

void Transform::forward(double* re, double* im, TransformType type)
{
    switch (knownType(type)) {
    case TransformType::OddFrequency:
        fft_.forwardRealOdd(re, im);
        break;
    case TransformType::PhaseTwiddle:
        twiddlePhase(re, im);
        break;
    case TransformType::Ordinary:
        fft_.forwardReal(re, im);
        break;
    }
}

void Transform::inverse(double* re, double* im, TransformType type)
{
    switch (knownType(type)) {
    case TransformType::OddFrequency:
        fft_.inverseRealOdd(re, im);
        scale(re, im);
        break;
    case TransformType::PhaseTwiddle:
        // No scale() here: no FFT ran and the phase factors have magnitude 1.
        untwiddlePhase(re, im);
        break;
    case TransformType::Ordinary:
        fft_.inverseReal(re, im);
        scale(re, im);
        break;
    }
}

void Transform::twiddlePhase(double* re, double* im) const
{
    for (int k = 0; k < complexLength_; ++k) {
        const double r = re[k];
        const double i = im[k];
        re[k] = r * phaseCos_[k] + i * phaseSin_[k];
        im[k] = i * phaseCos_[k] - r * phaseSin_[k];
    }
}

void Transform::untwiddlePhase(double* re, double* im) const
{
    for (int k = 0; k < complexLength_; ++k) {
        // Only the real part is read: the result is re[k] times exp(+i*theta_k), and the incoming
        // im[k] is overwritten.
        const double r = re[k];
        im[k] = r * phaseSin_[k];
        re[k] = r * phaseCos_[k];
    }
}

// The transforms are unnormalised; 1/L makes inverse the exact inverse.
void Transform::scale(double* re, double* im) const
{
    const double inverse = 1.0 / realLength_;
    for (int k = 0; k < complexLength_; ++k) {
        re[k] *= inverse;
        im[k] *= inverse;
    }
}
