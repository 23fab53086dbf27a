#include "Transform.h"

#include "FatalError.h"
#include "MathConstants.h"

#include <cmath>
#include <cstdio>

namespace {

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
    fft_ = Fft<double>(M);

    phaseCos.assign(M, 0.0);
    phaseSin.assign(M, 0.0);
    for (int k = 0; k < M; ++k) {
        const double theta = (2.0 * k + 1) * (M + 1) * kPi<double> / (2.0 * L);
        phaseCos[k] = std::cos(theta);
        phaseSin[k] = std::sin(theta);
    }
}

void TRANSFORM::dirtrans(double* re, double* im, TransformType type)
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

void TRANSFORM::invtrans(double* re, double* im, TransformType type)
{
    switch (knownType(type)) {
    case TransformType::OddFrequency:
        fft_.inverseRealOdd(re, im);
        scale(re, im);
        break;
    case TransformType::PhaseTwiddle:
        untwiddlePhase(re, im);
        break;
    case TransformType::Ordinary:
        fft_.inverseReal(re, im);
        scale(re, im);
        break;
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

// The transforms are unnormalised; 1/L makes invtrans the exact inverse.
void TRANSFORM::scale(double* re, double* im) const
{
    const double inverse = 1.0 / L;
    for (int k = 0; k < M; ++k) {
        re[k] *= inverse;
        im[k] *= inverse;
    }
}
