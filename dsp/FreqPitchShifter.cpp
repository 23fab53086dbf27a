#include "FreqPitchShifter.h"

#include "FatalError.h"
#include "MathConstants.h"
#include "PitchFactor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Single-precision constants the phase arithmetic is defined with.
constexpr float Pi = kPi<float>;
constexpr float TwoPi = 2.0f * kPi<float>;
const float OutputLimit = 0.85f;

float limited(float x)
{
    return std::min(OutputLimit, std::max(-OutputLimit, x));
}

// Phase locking moves each peak with the bins around it as one piece, so it
// needs the harmonics of the lowest voice lowered an octave (about 40 Hz
// apart) to lie two bins apart: with wider bins (31 Hz, a 1024 frame at
// 32000 Hz) neighbouring harmonics' pieces land on one another and the
// pitch measured an octave down gets worse, not better (0.87 to 0.81 of the
// frames within a quarter semitone); there every bin moves on its own.
constexpr float WidestLockedBin = 25.0f;

// Keeps an accumulated phase near zero. Without it the running synthesis
// phase of the upper bins grows by thousands of radians a second and a float
// loses the resolution to hold it within minutes; sin and cos only see the
// same angle again.
float wrapped(float phase)
{
    return phase - TwoPi * std::nearbyint(phase * (1.0f / TwoPi));
}

// The shortest frame, in seconds, whose bins separate the harmonics of a
// low voice (65-100 Hz apart). Longer frames smear the voice's intonation
// and, shifted down, pull it sharp, so the frame is the shortest power of two
// at least this long: 512 samples at 11025 Hz, 1024 at 22050 and 32000 Hz,
// 2048 at 44100 and 48000 Hz.
const double MinFrameSeconds = 0.032;

} // namespace

int FreqPitchShifter::frameLength(int sampleRate)
{
    int frame = 256;
    while (frame < MinFrameSeconds * sampleRate)
        frame *= 2;
    return frame;
}

void FreqPitchShifter::init(int blockSize, int sampleRate)
{
    // The radix-2 transform needs a power-of-two frame; any other size would
    // index outside it. The effect chain only ever asks for 128 .. 1024.
    if (blockSize < 2 || (blockSize & (blockSize - 1)) != 0)
        dspFatal("ERROR: FreqPitchShifter::init:", blockSize);
    N = blockSize;
    R = sampleRate;
    F = frameLength(R);
    bins = F / 2;
    S = F / 4;
    oversampling = 4;
    fifoOffset = F - S;
    binWidth = float(R) / float(F);
    expectedAdvance = TwoPi * float(S) / float(F);
    lockPhases = binWidth <= WidestLockedBin;

    inFifo.assign(F, 0.0f);
    outFifo.assign(S, 0.0f);
    hann.assign(F, 0.0f);
    double squares = 0.0;
    for (int j = 0; j < F; ++j) {
        const float argument = float(j) * TwoPi / float(F);
        hann[j] = (1.0f - std::cos(argument)) * 0.5f;
        squares += double(hann[j]) * hann[j];
    }
    // Each output sample is the sum of F/S frames, each weighted by the
    // analysis and the synthesis window: on average sum(hann^2)/S (1.5 for
    // four frames). The transform back gives F times the frame and only the
    // positive half of the spectrum is kept, with doubled magnitudes.
    outputGain = float(1.0 / (F * (squares / S)));
    workRe.assign(F, 0.0f);
    workIm.assign(F, 0.0f);
    outAccum.assign(2 * F, 0.0f);
    for (auto* v : { &lastPhase, &sumPhase, &anaMagn, &anaFreq, &synMagn, &synFreq, &strongestSource, &synPhase })
        v->assign(bins, 0.0f);

    fft_ = Fft<float>(F);
    level.init(S, R);
    rover = fifoOffset;
}

void FreqPitchShifter::reset()
{
    for (auto* v : { &inFifo, &outFifo, &workRe, &workIm, &outAccum, &lastPhase, &sumPhase,
                     &anaMagn, &anaFreq, &synMagn, &synFreq, &strongestSource, &synPhase })
        std::fill(v->begin(), v->end(), 0.0f);
    level.reset();
    rover = fifoOffset;
}

void FreqPitchShifter::process(float* input, float* output, float pitchFactor)
{
    pitchFactor = limitedPitchFactor(pitchFactor);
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
        workRe[k] = inFifo[k] * hann[k];
        workIm[k] = 0.0f;
    }
    fft_.forward(workRe.data(), workIm.data());
    analyse();
    if (pitchFactor != 1.0f && lockPhases) {
        shiftPeakRegions(pitchFactor);
        synthesiseLocked();
    } else {
        shiftBins(pitchFactor);
        synthesise();
    }
    // The Nyquist bin keeps its real part from the forward transform; its
    // imaginary part and every bin above it are cleared.
    std::fill(workRe.begin() + bins + 1, workRe.end(), 0.0f);
    std::fill(workIm.begin() + bins, workIm.end(), 0.0f);
    fft_.inverse(workRe.data(), workIm.data());

    const float gain = outputGain * (pitchFactor == 1.0f ? 1.0f : levelCorrection());
    for (int k = 0; k < F; ++k)
        outAccum[k] += gain * hann[k] * workRe[k];
    emitHop(pitchFactor);
    std::memmove(outAccum.data(), outAccum.data() + S, F * sizeof(float));
    std::memmove(inFifo.data(), inFifo.data() + S, (F - S) * sizeof(float));
}

// Moving bins apart (or together) loses the phase relation between the bins
// of one partial that the transform gave them, and the frame put back
// together comes out 2-5 dB quieter than it went in. The frame is brought
// back to the level it would have had unshifted: the windowed input frame's
// energy over the windowed output frame's. Only the frame's level changes,
// never its spectrum; the limits keep a near-silent or odd frame from being
// boosted or cut by more than 8 dB.
// The finished hop goes to the output. Shifted frames overlap-add less
// coherently than the unshifted ones the window gain is made for, which
// costs another 1-2 dB; the level match makes that up (the input hop that
// matches the output's is the oldest in the frame).
void FreqPitchShifter::emitHop(float pitchFactor)
{
    const float target = pitchFactor != 1.0f ? level.target(inFifo.data(), outAccum.data(), S) : 1.0f;
    for (int i = 0; i < S; ++i)
        outFifo[i] = outAccum[i] * level.at(i, S, target);
    level.moveTo(target);
}

float FreqPitchShifter::levelCorrection() const
{
    const float toFrame = 1.0f / float(F);
    double input = 0.0, output = 0.0;
    for (int k = 0; k < F; ++k) {
        const float w = hann[k];
        const float x = inFifo[k] * w * w;
        const float y = workRe[k] * w * toFrame;
        input += double(x) * x;
        output += double(y) * y;
    }
    if (output <= 1e-20 || input <= 1e-20)
        return 1.0f;
    return LevelMatch::limit(float(std::sqrt(input / output)));
}

void FreqPitchShifter::analyse()
{
    for (int k = 0; k < bins; ++k) {
        const float re = workRe[k];
        const float im = workIm[k];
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
        strongestSource[k] = 0.0f;
    }
}

// When several bins land on one (a shift down), their magnitudes add and the
// target takes the frequency of the strongest of them: with a low voice's
// harmonics only a few bins apart, the highest source bin often belongs to
// the next harmonic up and would pull the target sharp.
void FreqPitchShifter::shiftBins(float pitchFactor)
{
    for (int k = 0; k < bins; ++k) {
        const int j = static_cast<int>(float(k) * pitchFactor);
        if (j < bins) {
            if (anaMagn[k] >= strongestSource[j] || synMagn[j] == 0.0f) {
                strongestSource[j] = anaMagn[k];
                synFreq[j] = anaFreq[k] * pitchFactor;
            }
            synMagn[j] += anaMagn[k];
        }
    }
}

// Shifted, each spectral peak moves with the bins around it as one piece
// (down to the lowest bin between it and the next peak), and those bins keep
// their phases relative to the peak's, which alone is advanced at its new
// frequency. Advanced bin by bin instead, the bins of one harmonic drift
// apart in phase from frame to frame: the harmonic smears, the voice sounds
// phasey and, an octave down, where a low voice's harmonics lie two or three
// bins apart, the tracker hears a rough, wandering pitch.
// Several bins landing on one (a shift down) add their magnitudes; the
// phase is the strongest one's.
void FreqPitchShifter::shiftPeakRegions(float pitchFactor)
{
    int start = 0;
    while (start < bins) {
        // The region runs from start up to the lowest bin between its peak and the next.
        int peak = start;
        while (peak + 1 < bins && anaMagn[peak + 1] >= anaMagn[peak])
            ++peak;
        int end = peak + 1;
        while (end < bins && anaMagn[end] < anaMagn[end - 1])
            ++end;
        const float targetFreq = anaFreq[peak] * pitchFactor;
        const int target = static_cast<int>(std::floor(targetFreq / binWidth + 0.5f));
        const int shift = target - peak;
        float phase = 0.0f;
        if (target >= 0 && target < bins) {
            const float advance = TwoPi * (targetFreq / binWidth) / float(oversampling);
            phase = wrapped(sumPhase[target] + advance);
        }
        for (int k = start; k < end; ++k) {
            const int j = k + shift;
            if (j < 0 || j >= bins)
                continue;
            if (anaMagn[k] >= strongestSource[j] || synMagn[j] == 0.0f) {
                strongestSource[j] = anaMagn[k];
                synPhase[j] = phase + (lastPhase[k] - lastPhase[peak]);
            }
            synMagn[j] += anaMagn[k];
        }
        start = end;
    }
}

// The phases shiftPeakRegions set are the ones the next frame's peaks
// advance from.
void FreqPitchShifter::synthesiseLocked()
{
    for (int k = 0; k < bins; ++k) {
        sumPhase[k] = wrapped(synPhase[k]);
        synPhase[k] = 0.0f;
        workRe[k] = std::cos(sumPhase[k]) * synMagn[k];
        workIm[k] = std::sin(sumPhase[k]) * synMagn[k];
    }
}

void FreqPitchShifter::synthesise()
{
    for (int k = 0; k < bins; ++k) {
        float d = synFreq[k] - float(k) * binWidth;
        d = d / binWidth;
        d = TwoPi * d / float(oversampling);
        d += float(k) * expectedAdvance;
        sumPhase[k] = wrapped(sumPhase[k] + d);
        workRe[k] = std::cos(sumPhase[k]) * synMagn[k];
        workIm[k] = std::sin(sumPhase[k]) * synMagn[k];
    }
}
