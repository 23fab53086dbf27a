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
constexpr float kTwoPi = 2.0f * kPi<float>;
const float kOutputLimit = 0.85f;

float limited(float x)
{
    return std::min(kOutputLimit, std::max(-kOutputLimit, x));
}

// Phase locking moves each peak with the bins around it as one piece, so it
// needs the harmonics of the lowest voice lowered an octave (about 40 Hz
// apart) to lie two bins apart: with wider bins (31 Hz, a 1024 frame at
// 32000 Hz) neighbouring harmonics' pieces land on one another and the
// pitch measured an octave down gets worse, not better (0.87 to 0.81 of the
// frames within a quarter semitone); there every bin moves on its own.
constexpr float kWidestLockedBin = 25.0f;

// Keeps an accumulated phase near zero. Without it the running synthesis
// phase of the upper bins grows by thousands of radians a second and a float
// loses the resolution to hold it within minutes; sin and cos only see the
// same angle again.
float wrapped(float phase)
{
    return phase - kTwoPi * std::nearbyint(phase * (1.0f / kTwoPi));
}

// The shortest frame, in seconds, whose bins separate the harmonics of a
// low voice (65-100 Hz apart). Longer frames smear the voice's intonation
// and, shifted down, pull it sharp, so the frame is the shortest power of two
// at least this long: 512 samples at 11025 Hz, 1024 at 22050 and 32000 Hz,
// 2048 at 44100 and 48000 Hz.
const double kMinFrameSeconds = 0.032;

} // namespace

int FreqPitchShifter::frameLength(int sampleRate)
{
    int frame = 256;
    while (frame < kMinFrameSeconds * sampleRate)
        frame *= 2;
    return frame;
}

void FreqPitchShifter::init(int blockSize, int sampleRate)
{
    // The radix-2 transform needs a power-of-two frame; any other size would
    // index outside it. The effect chain only ever asks for 128 .. 1024.
    if (blockSize < 2 || (blockSize & (blockSize - 1)) != 0)
        dspFatal("ERROR: FreqPitchShifter::init:", blockSize);
    blockSize_ = blockSize;
    sampleRate_ = sampleRate;
    frameLength_ = frameLength(sampleRate_);
    bins_ = frameLength_ / 2;
    hopSize_ = frameLength_ / 4;
    oversampling_ = 4;
    fifoOffset_ = frameLength_ - hopSize_;
    binWidth_ = float(sampleRate_) / float(frameLength_);
    expectedAdvance_ = kTwoPi * float(hopSize_) / float(frameLength_);
    lockPhases_ = binWidth_ <= kWidestLockedBin;

    inFifo_.assign(frameLength_, 0.0f);
    outFifo_.assign(hopSize_, 0.0f);
    hann_.assign(frameLength_, 0.0f);
    double squares = 0.0;
    for (int j = 0; j < frameLength_; ++j) {
        const float argument = float(j) * kTwoPi / float(frameLength_);
        hann_[j] = (1.0f - std::cos(argument)) * 0.5f;
        squares += double(hann_[j]) * hann_[j];
    }
    // Each output sample is the sum of F/S frames, each weighted by the
    // analysis and the synthesis window: on average sum(hann^2)/S (1.5 for
    // four frames). The transform back gives F times the frame and only the
    // positive half of the spectrum is kept, with doubled magnitudes.
    outputGain_ = float(1.0 / (frameLength_ * (squares / hopSize_)));
    workRe_.assign(frameLength_, 0.0f);
    workIm_.assign(frameLength_, 0.0f);
    outAccum_.assign(2 * frameLength_, 0.0f);
    for (auto* v : { &lastPhase_, &sumPhase_, &anaMagn_, &anaFreq_, &synMagn_, &synFreq_, &strongestSource_, &synPhase_ })
        v->assign(bins_, 0.0f);

    fft_ = Fft<float>(frameLength_);
    level_.init(hopSize_, sampleRate_);
    rover_ = fifoOffset_;
}

void FreqPitchShifter::reset()
{
    for (auto* v : { &inFifo_, &outFifo_, &workRe_, &workIm_, &outAccum_, &lastPhase_, &sumPhase_,
                     &anaMagn_, &anaFreq_, &synMagn_, &synFreq_, &strongestSource_, &synPhase_ })
        std::fill(v->begin(), v->end(), 0.0f);
    level_.reset();
    rover_ = fifoOffset_;
}

void FreqPitchShifter::process(float* input, float* output, float pitchFactor)
{
    pitchFactor = limitedPitchFactor(pitchFactor);
    for (int i = 0; i < blockSize_; ++i) {
        inFifo_[rover_] = input[i];
        output[i] = limited(outFifo_[rover_ - fifoOffset_]);
        ++rover_;
        if (rover_ >= frameLength_) {
            rover_ = fifoOffset_;
            processFrame(pitchFactor);
        }
    }
}

void FreqPitchShifter::processFrame(float pitchFactor)
{
    for (int k = 0; k < frameLength_; ++k) {
        workRe_[k] = inFifo_[k] * hann_[k];
        workIm_[k] = 0.0f;
    }
    fft_.forward(workRe_.data(), workIm_.data());
    analyse();
    if (pitchFactor != 1.0f && lockPhases_) {
        shiftPeakRegions(pitchFactor);
        synthesiseLocked();
    } else {
        shiftBins(pitchFactor);
        synthesise();
    }
    // The Nyquist bin keeps its real part from the forward transform; its
    // imaginary part and every bin above it are cleared.
    std::fill(workRe_.begin() + bins_ + 1, workRe_.end(), 0.0f);
    std::fill(workIm_.begin() + bins_, workIm_.end(), 0.0f);
    fft_.inverse(workRe_.data(), workIm_.data());

    const float gain = outputGain_ * (pitchFactor == 1.0f ? 1.0f : levelCorrection());
    for (int k = 0; k < frameLength_; ++k)
        outAccum_[k] += gain * hann_[k] * workRe_[k];
    emitHop(pitchFactor);
    std::memmove(outAccum_.data(), outAccum_.data() + hopSize_, frameLength_ * sizeof(float));
    std::memmove(inFifo_.data(), inFifo_.data() + hopSize_, (frameLength_ - hopSize_) * sizeof(float));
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
    const float target = pitchFactor != 1.0f ? level_.target(inFifo_.data(), outAccum_.data(), hopSize_) : 1.0f;
    for (int i = 0; i < hopSize_; ++i)
        outFifo_[i] = outAccum_[i] * level_.at(i, hopSize_, target);
    level_.moveTo(target);
}

float FreqPitchShifter::levelCorrection() const
{
    const float toFrame = 1.0f / float(frameLength_);
    double input = 0.0, output = 0.0;
    for (int k = 0; k < frameLength_; ++k) {
        const float w = hann_[k];
        const float x = inFifo_[k] * w * w;
        const float y = workRe_[k] * w * toFrame;
        input += double(x) * x;
        output += double(y) * y;
    }
    if (output <= 1e-20 || input <= 1e-20)
        return 1.0f;
    return LevelMatch::limit(float(std::sqrt(input / output)));
}

void FreqPitchShifter::analyse()
{
    for (int k = 0; k < bins_; ++k) {
        const float re = workRe_[k];
        const float im = workIm_[k];
        const float magnitude = 2.0f * std::sqrt(re * re + im * im);
        const float phase = std::atan2(im, re);

        float d = phase - lastPhase_[k];
        lastPhase_[k] = phase;
        d -= float(k) * expectedAdvance_;

        // Bring the deviation back into -pi .. pi (q made even, away from 0).
        int q = static_cast<int>(d / Pi);
        if (q >= 0)
            q += q & 1;
        else
            q -= q & 1;
        d -= Pi * float(q);

        d = float(oversampling_) * d / kTwoPi;
        anaFreq_[k] = float(k) * binWidth_ + d * binWidth_;
        anaMagn_[k] = magnitude;
        synMagn_[k] = 0.0f;
        synFreq_[k] = 0.0f;
        strongestSource_[k] = 0.0f;
    }
}

// When several bins land on one (a shift down), their magnitudes add and the
// target takes the frequency of the strongest of them: with a low voice's
// harmonics only a few bins apart, the highest source bin often belongs to
// the next harmonic up and would pull the target sharp.
void FreqPitchShifter::shiftBins(float pitchFactor)
{
    for (int k = 0; k < bins_; ++k) {
        const int j = static_cast<int>(float(k) * pitchFactor);
        if (j < bins_) {
            if (anaMagn_[k] >= strongestSource_[j] || synMagn_[j] == 0.0f) {
                strongestSource_[j] = anaMagn_[k];
                synFreq_[j] = anaFreq_[k] * pitchFactor;
            }
            synMagn_[j] += anaMagn_[k];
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
    while (start < bins_) {
        // The region runs from start up to the lowest bin between its peak and the next.
        int peak = start;
        while (peak + 1 < bins_ && anaMagn_[peak + 1] >= anaMagn_[peak])
            ++peak;
        int end = peak + 1;
        while (end < bins_ && anaMagn_[end] < anaMagn_[end - 1])
            ++end;
        const float targetFreq = anaFreq_[peak] * pitchFactor;
        const int target = static_cast<int>(std::floor(targetFreq / binWidth_ + 0.5f));
        const int shift = target - peak;
        float phase = 0.0f;
        if (target >= 0 && target < bins_) {
            const float advance = kTwoPi * (targetFreq / binWidth_) / float(oversampling_);
            phase = wrapped(sumPhase_[target] + advance);
        }
        for (int k = start; k < end; ++k) {
            const int j = k + shift;
            if (j < 0 || j >= bins_)
                continue;
            if (anaMagn_[k] >= strongestSource_[j] || synMagn_[j] == 0.0f) {
                strongestSource_[j] = anaMagn_[k];
                synPhase_[j] = phase + (lastPhase_[k] - lastPhase_[peak]);
            }
            synMagn_[j] += anaMagn_[k];
        }
        start = end;
    }
}

// The phases shiftPeakRegions set are the ones the next frame's peaks
// advance from.
void FreqPitchShifter::synthesiseLocked()
{
    for (int k = 0; k < bins_; ++k) {
        sumPhase_[k] = wrapped(synPhase_[k]);
        synPhase_[k] = 0.0f;
        workRe_[k] = std::cos(sumPhase_[k]) * synMagn_[k];
        workIm_[k] = std::sin(sumPhase_[k]) * synMagn_[k];
    }
}

void FreqPitchShifter::synthesise()
{
    for (int k = 0; k < bins_; ++k) {
        float d = synFreq_[k] - float(k) * binWidth_;
        d = d / binWidth_;
        d = kTwoPi * d / float(oversampling_);
        d += float(k) * expectedAdvance_;
        sumPhase_[k] = wrapped(sumPhase_[k] + d);
        workRe_[k] = std::cos(sumPhase_[k]) * synMagn_[k];
        workIm_[k] = std::sin(sumPhase_[k]) * synMagn_[k];
    }
}
