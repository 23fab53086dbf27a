#include "FreqPitchShifter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Single-precision constants the phase arithmetic is defined with.
const float Pi = 3.1415927f;
const float TwoPi = 6.2831855f;
const float OutputLimit = 0.85f;

float limited(float x)
{
    return std::min(OutputLimit, std::max(-OutputLimit, x));
}

// Keeps an accumulated phase near zero. Without it the running synthesis
// phase of the upper bins grows by thousands of radians a second and a float
// loses the resolution to hold it within minutes; sin and cos only see the
// same angle again.
float wrapped(float phase)
{
    return phase - TwoPi * std::nearbyint(phase * (1.0f / TwoPi));
}

} // namespace

void FreqPitchShifter::init(int blockSize, int sampleRate)
{
    N = blockSize;
    R = sampleRate;
    F = 2 * N;
    S = F / 4;
    oversampling = 4;
    fifoOffset = F - S;
    binWidth = float(R) / float(F);
    expectedAdvance = TwoPi * float(S) / float(F);

    inFifo.assign(F, 0.0f);
    outFifo.assign(N, 0.0f);
    hann.assign(F, 0.0f);
    for (int j = 0; j < F; ++j) {
        const float argument = float(j) * TwoPi / float(F);
        hann[j] = (1.0f - std::cos(argument)) * 0.5f;
    }
    workspace.assign(2 * F, 0.0f);
    outAccum.assign(2 * F, 0.0f);
    for (auto* v : { &lastPhase, &sumPhase, &anaMagn, &anaFreq, &synMagn, &synFreq })
        v->assign(N, 0.0f);

    // Bit reversal of log2(F) bits; the stage count is rounded as the
    // single-precision log quotient.
    const int bits = static_cast<int>(std::log(float(F)) / std::log(2.0f) + 0.5f);
    swapFrom.clear();
    swapTo.clear();
    for (int i = 1; i < F - 1; ++i) {
        int r = 0;
        for (int b = 0, v = i; b < bits; ++b, v >>= 1)
            r = (r << 1) | (v & 1);
        if (i < r) {
            swapFrom.push_back(i);
            swapTo.push_back(r);
        }
    }
    // Twiddles exp(-2*pi*i*k/l) for every stage l = 2 .. F, stage after
    // stage; the inverse uses their conjugates.
    twiddleRe.clear();
    twiddleIm.clear();
    for (int l = 2; l <= F; l *= 2) {
        for (int k = 0; k < l / 2; ++k) {
            const double angle = 2.0 * 3.14159265358979323846 * k / l;
            twiddleRe.push_back(float(std::cos(angle)));
            twiddleIm.push_back(float(-std::sin(angle)));
        }
    }
    rover = fifoOffset;
}

void FreqPitchShifter::reset()
{
    for (auto* v : { &inFifo, &outFifo, &workspace, &outAccum, &lastPhase, &sumPhase,
                     &anaMagn, &anaFreq, &synMagn, &synFreq })
        std::fill(v->begin(), v->end(), 0.0f);
    rover = fifoOffset;
}

void FreqPitchShifter::process(float* input, float* output, float pitchFactor)
{
    for (int i = 0; i < N; ++i) {
        inFifo[rover] = input[i];
        output[i] = limited(outFifo[rover - fifoOffset]);
        ++rover;
        if (rover >= F) {
            rover = fifoOffset;
            processFrame(pitchFactor);
        }
    }
}

void FreqPitchShifter::processFrame(float pitchFactor)
{
    for (int k = 0; k < F; ++k) {
        workspace[2 * k] = inFifo[k] * hann[k];
        workspace[2 * k + 1] = 0.0f;
    }
    fft(workspace.data(), -1);
    analyse();
    shiftBins(pitchFactor);
    synthesise();
    std::fill(workspace.begin() + F + 1, workspace.end(), 0.0f);
    fft(workspace.data(), 1);

    const float gain = 2.0f / float(N * oversampling);
    for (int k = 0; k < F; ++k)
        outAccum[k] += gain * hann[k] * workspace[2 * k];
    std::copy(outAccum.begin(), outAccum.begin() + S, outFifo.begin());
    std::memmove(outAccum.data(), outAccum.data() + S, F * sizeof(float));
    std::memmove(inFifo.data(), inFifo.data() + S, (F - S) * sizeof(float));
}

void FreqPitchShifter::analyse()
{
    for (int k = 0; k < N; ++k) {
        const float re = workspace[2 * k];
        const float im = workspace[2 * k + 1];
        const float magnitude = 2.0f * std::sqrt(re * re + im * im);
        const float phase = std::atan2(im, re);

        float d = phase - lastPhase[k];
        lastPhase[k] = phase;
        d -= float(k) * expectedAdvance;

        // Bring the deviation back into -pi .. pi (q made even, away from 0).
        int q = static_cast<int>(d / Pi);
        if (q >= 0)
            q += q & 1;
        else
            q -= q & 1;
        d -= Pi * float(q);

        d = float(oversampling) * d / TwoPi;
        anaFreq[k] = float(k) * binWidth + d * binWidth;
        anaMagn[k] = magnitude;
        synMagn[k] = 0.0f;
        synFreq[k] = 0.0f;
    }
}

void FreqPitchShifter::shiftBins(float pitchFactor)
{
    for (int k = 0; k < N; ++k) {
        const int j = static_cast<int>(float(k) * pitchFactor);
        if (j < N) {
            synMagn[j] += anaMagn[k];
            synFreq[j] = anaFreq[k] * pitchFactor;
        }
    }
}

void FreqPitchShifter::synthesise()
{
    for (int k = 0; k < N; ++k) {
        float d = synFreq[k] - float(k) * binWidth;
        d = d / binWidth;
        d = TwoPi * d / float(oversampling);
        d += float(k) * expectedAdvance;
        sumPhase[k] = wrapped(sumPhase[k] + d);
        workspace[2 * k] = std::cos(sumPhase[k]) * synMagn[k];
        workspace[2 * k + 1] = std::sin(sumPhase[k]) * synMagn[k];
    }
}

// In-place radix-2 complex FFT of F interleaved points, unnormalised:
// bin k = sum over n of x[n] * exp(sign * 2*pi*i*k*n/F).
void FreqPitchShifter::fft(float* data, int sign)
{
    const int pairs = static_cast<int>(swapFrom.size());
    for (int p = 0; p < pairs; ++p) {
        float* a = data + 2 * swapFrom[p];
        float* b = data + 2 * swapTo[p];
        std::swap(a[0], b[0]);
        std::swap(a[1], b[1]);
    }
    const float conj = sign < 0 ? 1.0f : -1.0f;
    const float* twRe = twiddleRe.data();
    const float* twIm = twiddleIm.data();
    for (int l = 2; l <= F; l *= 2) {
        const int half = l / 2;
        for (int group = 0; group < F; group += l) {
            float* a = data + 2 * group;
            float* b = a + 2 * half;
            for (int k = 0; k < half; ++k) {
                const float wr = twRe[k];
                const float wi = conj * twIm[k];
                const float br = b[2 * k];
                const float bi = b[2 * k + 1];
                const float tr = br * wr - bi * wi;
                const float ti = br * wi + bi * wr;
                b[2 * k] = a[2 * k] - tr;
                b[2 * k + 1] = a[2 * k + 1] - ti;
                a[2 * k] += tr;
                a[2 * k + 1] += ti;
            }
        }
        twRe += half;
        twIm += half;
    }
}
