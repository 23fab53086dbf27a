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

// Marks a bin no shifted harmonic has claimed yet.
constexpr float kNoOwner = 1e30f;

// Keeps an accumulated phase near zero. Without it the running synthesis
// phase of the upper bins grows by thousands of radians a second and a float
// loses the resolution to hold it within minutes; sin and cos only see the
// same angle again.
float wrapped(float phase)
{
    return phase - kTwoPi * std::nearbyint(phase * (1.0f / kTwoPi));
}

// The coarsest frequency resolution a frame may have (the rate over the
// frame length). Shifted, each spectral peak moves with the bins around it as
// one piece, so the harmonics of the lowest voice lowered an octave (79 Hz to
// about 40 Hz apart) must stay apart: with 31 Hz resolution (a 1024 frame at
// 32000 Hz) neighbouring harmonics land on one another and fewer than 0.84 of
// that voice's frames come out within a quarter semitone. Longer frames smear
// the voice's intonation and add latency: at 32000 Hz a 2048 frame (64 ms)
// cost the higher voices lowered an octave 0.015-0.026 of their frames
// within a quarter semitone, and the lowest voice lowered a fifth 0.04.
constexpr double kCoarsestResolutionHz = 25.0;

// Frame lengths step by this many samples: a hop of a quarter frame stays a
// whole number of samples, and the steps are fine enough that no rate needs
// a frame much longer than its resolution asks for.
constexpr int kFrameStep = 512;

// A peak whose frequency moved by more than this fraction since the last
// frame is not taken for the same harmonic gliding (a new one, or noise);
// the voice glides by a few percent per hop at most.
constexpr float kSteepestGlide = 0.06f;

// A harmonic whose peak grew by more than this since the last frame (6 dB)
// starts there: the phase its bins held is not worth going on with.
constexpr float kStartingGrowth = 2.0f;
// The output's harmonics crowd when its fundamental (the lowest peak of at
// least kStrongPeak of the strongest) lies below this many times the frame's
// resolution (the rate over F): their pieces then overlap.
constexpr float kCrowdedHarmonics = 2.5f;
constexpr float kStrongPeak = 0.1f;
// Peaks below any voice's fundamental (rumble, a microphone's offset) are
// not taken for it.
constexpr float kLowestFundamentalHz = 30.0f;

} // namespace

int FreqPitchShifter::frameLength(int sampleRate)
{
    int frame = kFrameStep;
    while (double(sampleRate) / frame > kCoarsestResolutionHz)
        frame += kFrameStep;
    return frame;
}

void FreqPitchShifter::init(int blockSize, int sampleRate)
{
    // The effect chain only ever asks for powers of two, 128 .. 1024.
    if (blockSize < 2 || (blockSize & (blockSize - 1)) != 0)
        dspFatal("ERROR: FreqPitchShifter::init:", blockSize);
    blockSize_ = blockSize;
    sampleRate_ = sampleRate;
    frameLength_ = frameLength(sampleRate_);
    // The radix-2 transform takes a power of two: a frame between two is
    // padded with zeros, which gives finer bins, not finer resolution.
    fftPoints_ = Fft<float>::pointsFor(frameLength_);
    bins_ = fftPoints_ / 2;
    hopSize_ = frameLength_ / 4;
    oversampling_ = float(fftPoints_) / float(hopSize_);
    fifoOffset_ = frameLength_ - hopSize_;
    binWidth_ = float(sampleRate_) / float(fftPoints_);
    expectedAdvance_ = kTwoPi * float(hopSize_) / float(fftPoints_);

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
    // four frames). The transform back gives M times the frame (M its
    // points) and only the positive half of the spectrum is kept, with
    // doubled magnitudes.
    outputGain_ = float(1.0 / (fftPoints_ * (squares / hopSize_)));
    workRe_.assign(fftPoints_, 0.0f);
    workIm_.assign(fftPoints_, 0.0f);
    outAccum_.assign(2 * frameLength_, 0.0f);
    for (auto* v : { &lastPhase_, &sumPhase_, &anaRe_, &anaIm_, &anaMagn_, &lastAnaMagn_, &anaFreq_, &lastAnaFreq_,
                     &synMagn_, &synFreq_, &centrePhase_, &lastCentrePhase_, &ownerDistance_, &ownerTarget_,
                     &lastOwnerTarget_, &pieceTargetBin_, &pieceFrequency_, &pieceCentre_ })
        v->assign(bins_, 0.0f);
    for (auto* v : { &pieceStart_, &pieceEnd_, &piecePeak_, &pieceTarget_ })
        v->assign(bins_, 0);

    fft_ = Fft<float>(fftPoints_);
    level_.init(hopSize_, sampleRate_);
    rover_ = fifoOffset_;
}

void FreqPitchShifter::reset()
{
    for (auto* v : { &inFifo_, &outFifo_, &workRe_, &workIm_, &outAccum_, &lastPhase_, &sumPhase_, &anaRe_,
                     &anaIm_, &anaMagn_, &lastAnaMagn_, &anaFreq_, &lastAnaFreq_, &synMagn_, &synFreq_, &centrePhase_,
                     &lastCentrePhase_, &ownerDistance_, &ownerTarget_, &lastOwnerTarget_ })
        std::fill(v->begin(), v->end(), 0.0f);
    level_.reset();
    energyCentre_ = 0.0f;
    inputEnergy_ = outputEnergy_ = 0.0;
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
    // Where the energy lies is a coarse measure: every fourth sample gives it.
    float energy = 0.0f, moment = 0.0f;
    for (int k = 0; k < frameLength_; k += 4) {
        const float e = workRe_[k] * workRe_[k];
        energy += e;
        moment += e * float(k - frameLength_ / 2);
    }
    energyCentre_ = energy > 1e-20f ? moment / energy / float(hopSize_) : 0.0f;
    std::fill(workRe_.begin() + frameLength_, workRe_.end(), 0.0f);
    std::fill(workIm_.begin() + frameLength_, workIm_.end(), 0.0f);
    fft_.forward(workRe_.data(), workIm_.data());
    analyse();
    if (pitchFactor != 1.0f) {
        shiftPeakRegions(pitchFactor);
    } else {
        passBins();
        synthesise();
    }
    // Only the positive half is sent back, each bin doubled to stand for its
    // negative-frequency twin too. Bin 0 has no twin: doubled, a microphone's
    // offset and the lowest rumble came out two thirds louder than they went
    // in. The Nyquist bin keeps its real part from the forward transform; its
    // imaginary part and every bin above it are cleared.
    workRe_[0] *= 0.5f;
    workIm_[0] *= 0.5f;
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
// Where the pieces of neighbouring harmonics overlap (a low voice lowered an
// octave) they turn against one another at the output's harmonic spacing,
// and the shifted frame's energy beats at that rate: corrected frame by
// frame, the voice was modulated at its own new pitch, which moves each
// harmonic's energy onto its neighbours (some came out 5-8 dB down). So
// both energies are averaged over about a frame's worth of hops first.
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

float FreqPitchShifter::levelCorrection()
{
    const float toFrame = 1.0f / float(fftPoints_);
    double input = 0.0, output = 0.0;
    for (int k = 0; k < frameLength_; ++k) {
        const float w = hann_[k];
        const float x = inFifo_[k] * w * w;
        const float y = workRe_[k] * w * toFrame;
        input += double(x) * x;
        output += double(y) * y;
    }
    const double keep = 1.0 - double(hopSize_) / double(frameLength_);
    inputEnergy_ = keep * inputEnergy_ + (1.0 - keep) * input;
    outputEnergy_ = keep * outputEnergy_ + (1.0 - keep) * output;
    if (outputEnergy_ <= 1e-20 || inputEnergy_ <= 1e-20)
        return 1.0f;
    return LevelMatch::limit(float(std::sqrt(inputEnergy_ / outputEnergy_)));
}

void FreqPitchShifter::analyse()
{
    std::swap(lastAnaFreq_, anaFreq_);
    for (int k = 0; k < bins_; ++k) {
        const float re = workRe_[k];
        const float im = workIm_[k];
        anaRe_[k] = re;
        anaIm_[k] = im;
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

        d = oversampling_ * d / kTwoPi;
        anaFreq_[k] = float(k) * binWidth_ + d * binWidth_;
        lastAnaMagn_[k] = anaMagn_[k];
        anaMagn_[k] = magnitude;
    }
}

// Unshifted, every bin keeps its magnitude and is advanced at its own
// frequency, which gives the input back exactly.
void FreqPitchShifter::passBins()
{
    for (int k = 0; k < bins_; ++k) {
        synMagn_[k] = anaMagn_[k];
        synFreq_[k] = anaFreq_[k];
    }
}

// Shifted, each spectral peak moves with the bins around it as one piece
// (down to the lowest bin between it and the next peak), and those bins keep
// their phases relative to the peak's. Advanced bin by bin instead, the bins
// of one harmonic drift apart in phase from frame to frame: the harmonic
// smears, the voice sounds phasey and, an octave down, where a low voice's
// harmonics lie two or three bins apart, the tracker hears a rough,
// wandering pitch.
//
// Pieces that land on one another (a low voice lowered an octave, its
// harmonics then less than two bins apart) add as complex values, as the
// spectra of two sinusoids add. Keeping only the stronger one's phase there
// (and adding the magnitudes) handed the weaker harmonic's bins to its
// neighbour, and some harmonics of a deep voice came out 14-32 dB down.
//
// Each harmonic's phase is carried from frame to frame as its phase at the
// frame's centre, which does not depend on the bin it lands on: a bin's own
// phase is the centre phase less centreOffset. A harmonic whose target moves
// to the next bin (the voice gliding) continues from the centre phase of the
// previous frame's harmonic whose target lay nearest its own, among those
// that held the bins next to it: itself. Carried per bin instead, it took
// that bin's phase, often set by a neighbouring harmonic's piece, and came
// out with a phase jump every few frames. Taking the harmonic nearest the
// bin (not nearest its own target) was not enough where the harmonics lie
// less than two bins apart (a low voice lowered an octave): one stepping
// down onto a bin its lower neighbour had held took that one's phase, and
// where the voice fell quickly most of the output was no longer periodic.
void FreqPitchShifter::shiftPeakRegions(float pitchFactor)
{
    std::fill(workRe_.begin(), workRe_.begin() + bins_, 0.0f);
    std::fill(workIm_.begin(), workIm_.begin() + bins_, 0.0f);
    std::fill(ownerDistance_.begin(), ownerDistance_.end(), kNoOwner);
    int pieces = 0;
    int start = 0;
    while (start < bins_) {
        // The piece runs from start up to the lowest bin between its peak and the next.
        int peak = start;
        while (peak + 1 < bins_ && anaMagn_[peak + 1] >= anaMagn_[peak])
            ++peak;
        int end = peak + 1;
        while (end < bins_ && anaMagn_[end] < anaMagn_[end - 1])
            ++end;
        const float frequency = centredFrequency(peak);
        const float targetBin = frequency * pitchFactor / binWidth_;
        const int target = static_cast<int>(std::floor(targetBin + 0.5f));
        if (target >= 0 && target < bins_) {
            pieceStart_[pieces] = start;
            pieceEnd_[pieces] = end;
            piecePeak_[pieces] = peak;
            pieceTarget_[pieces] = target;
            pieceTargetBin_[pieces] = targetBin;
            pieceFrequency_[pieces] = frequency;
            const int from = continuedBin(target, targetBin);
            pieceCentre_[pieces] = wrapped(lastCentrePhase_[from] + kTwoPi * targetBin / oversampling_);
            ++pieces;
        }
        start = end;
    }
    if (crowdedOctaveDown(pitchFactor, pieces))
        startOnTheVoicesPulses(pitchFactor, pieces);
    for (int i = 0; i < pieces; ++i)
        placePiece(pieceStart_[i], pieceEnd_[i], piecePeak_[i], pieceTarget_[i], pieceTargetBin_[i], pieceCentre_[i]);
    spreadCentrePhases();
}

// Lowered an octave, the output's pulses can fall on every second pulse of
// the voice and stay there, each harmonic turning half as fast as the one it
// came from; but a harmonic that starts (a vowel after a pause, a harmonic
// coming out of a consonant) goes on from whatever phase its bins held and
// puts its share of the pulses anywhere. Where the output's harmonics crowd
// within the frame's resolution (a low voice lowered an octave) their
// overlapping pieces then sum to a waveform that wanders against the voice's
// pulses: the voice is heard rough, and late or early by parts of a period
// (the lowest voice kept about 0.89 of its frames within a quarter semitone,
// 0.92 with its pulses kept). Where they stand apart, or at other factors
// (where the pulses part again within a few periods), phases set anew only
// add a jump, and the harmonics go on as they are.
bool FreqPitchShifter::crowdedOctaveDown(float pitchFactor, int pieces) const
{
    if (std::fabs(pitchFactor - 0.5f) > 0.01f)
        return false;
    float strongest = 0.0f;
    for (int i = 0; i < pieces; ++i)
        strongest = std::max(strongest, anaMagn_[piecePeak_[i]]);
    for (int i = 0; i < pieces; ++i)
        if (anaMagn_[piecePeak_[i]] >= kStrongPeak * strongest && pieceFrequency_[i] > kLowestFundamentalHz)
            return pieceFrequency_[i] * pitchFactor < kCrowdedHarmonics * float(sampleRate_) / float(frameLength_);
    return false;
}

// Each starting harmonic takes the phase that puts an output pulse on the
// frame's strongest input pulse (its largest windowed sample): its input
// phase at the frame's centre, run on to the pulse at the input's frequency
// and back at the output's.
void FreqPitchShifter::startOnTheVoicesPulses(float pitchFactor, int pieces)
{
    auto starts = [this](int peak) { return anaMagn_[peak] > kStartingGrowth * lastAnaMagn_[peak]; };
    int starting = 0;
    for (int i = 0; i < pieces; ++i)
        if (starts(piecePeak_[i]))
            ++starting;
    if (starting == 0)
        return;
    int pulse = 0;
    for (int k = 1; k < frameLength_; ++k)
        if (std::fabs(inFifo_[k] * hann_[k]) > std::fabs(inFifo_[pulse] * hann_[pulse]))
            pulse = k;
    const float toPulse = kTwoPi * (1.0f - pitchFactor) * float(pulse - frameLength_ / 2) / float(sampleRate_);
    for (int i = 0; i < pieces; ++i) {
        const int peak = piecePeak_[i];
        if (starts(peak))
            pieceCentre_[i] = wrapped(lastPhase_[peak] + centreOffset(peak) + pieceFrequency_[i] * toPulse);
    }
}

// A peak's frequency as the frame reads it belongs to where the frame's
// energy lies, not to its centre: in a fading vowel the louder, earlier part
// of the frame, in a swelling one the later part. A gliding voice there came
// out at the pitch it had a few milliseconds before or after, sharp at a
// falling vowel's end and at a rising vowel's start (an octave down, the
// lowest voice lost a few percent of its frames to that). The frequency is
// moved along the harmonic's glide since the last frame from the energy's
// centre to the frame's.
float FreqPitchShifter::centredFrequency(int peak) const
{
    const float now = anaFreq_[peak];
    const float glide = now - lastAnaFreq_[peak]; // per hop
    if (std::fabs(glide) >= kSteepestGlide * std::fabs(now))
        return now;
    return now - glide * energyCentre_;
}

// Of the bins around target, the one the previous frame's harmonic nearest
// targetBin held.
int FreqPitchShifter::continuedBin(int target, float targetBin) const
{
    int from = target;
    float nearest = std::fabs(lastOwnerTarget_[target] - targetBin);
    if (target > 0) {
        const float below = std::fabs(lastOwnerTarget_[target - 1] - targetBin);
        if (below < nearest) {
            nearest = below;
            from = target - 1;
        }
    }
    if (target + 1 < bins_ && std::fabs(lastOwnerTarget_[target + 1] - targetBin) < nearest)
        from = target + 1;
    return from;
}

// Adds the bins start .. end-1 around peak to the frame, moved so that the
// peak lands on target, and lets each bin remember the centre phase and the
// exact target of the nearest harmonic landed on it.
void FreqPitchShifter::placePiece(int start, int end, int peak, int target, float targetBin, float centre)
{
    const int shift = target - peak;
    // Every bin turns by as much as the peak does: the piece's bins are the
    // analysed ones (doubled, as the magnitudes are) times one rotation.
    const float turn = centre - centreOffset(target) - lastPhase_[peak];
    const float turnRe = 2.0f * std::cos(turn), turnIm = 2.0f * std::sin(turn);
    for (int k = std::max(start, -shift); k < std::min(end, bins_ - shift); ++k) {
        const int j = k + shift;
        workRe_[j] += anaRe_[k] * turnRe - anaIm_[k] * turnIm;
        workIm_[j] += anaRe_[k] * turnIm + anaIm_[k] * turnRe;
        const float distance = std::fabs(float(j - target));
        if (distance < ownerDistance_[j]) {
            ownerDistance_[j] = distance;
            centrePhase_[j] = centre;
            ownerTarget_[j] = targetBin;
        }
    }
}

// Bins no piece landed on (between the pieces of a shift up) take the centre
// phase (and target) of the nearest harmonic, so that a harmonic gliding onto
// one next frame still continues its own phase. The frame's centre phases
// then become the ones the next frame continues from.
void FreqPitchShifter::spreadCentrePhases()
{
    // Left to right: the distance to the nearest claimed bin below (0 on a claimed bin).
    float distance = kNoOwner;
    float phase = 0.0f;
    float owner = kNoOwner;
    for (int k = 0; k < bins_; ++k) {
        if (ownerDistance_[k] < kNoOwner) {
            distance = 0.0f;
            phase = centrePhase_[k];
            owner = ownerTarget_[k];
        } else {
            distance = std::min(kNoOwner, distance + 1.0f);
            centrePhase_[k] = phase;
            ownerTarget_[k] = owner;
        }
        ownerDistance_[k] = distance;
    }
    // Right to left: a claimed bin above that is nearer wins.
    distance = kNoOwner;
    for (int k = bins_ - 1; k >= 0; --k) {
        if (ownerDistance_[k] == 0.0f) {
            distance = 0.0f;
            phase = centrePhase_[k];
            owner = ownerTarget_[k];
            continue;
        }
        distance = std::min(kNoOwner, distance + 1.0f);
        if (distance < ownerDistance_[k]) {
            centrePhase_[k] = phase;
            ownerTarget_[k] = owner;
        }
    }
    std::swap(lastCentrePhase_, centrePhase_);
    std::swap(lastOwnerTarget_, ownerTarget_);
    // Should the factor go back to 1, each bin goes on from its harmonic.
    for (int k = 0; k < bins_; ++k)
        sumPhase_[k] = lastCentrePhase_[k] - centreOffset(k);
}

void FreqPitchShifter::synthesise()
{
    for (int k = 0; k < bins_; ++k) {
        float d = synFreq_[k] - float(k) * binWidth_;
        d = d / binWidth_;
        d = kTwoPi * d / oversampling_;
        d += float(k) * expectedAdvance_;
        sumPhase_[k] = wrapped(sumPhase_[k] + d);
        lastCentrePhase_[k] = sumPhase_[k] + centreOffset(k); // where a shift would go on from
        lastOwnerTarget_[k] = synFreq_[k] / binWidth_;
        workRe_[k] = std::cos(sumPhase_[k]) * synMagn_[k];
        workIm_[k] = std::sin(sumPhase_[k]) * synMagn_[k];
    }
}

// How far bin k's phase lags the phase at the frame's centre: the frame
// starts F/2 samples before it, and bin k turns k/M of a cycle per sample
// (pi per bin when the frame fills the transform).
float FreqPitchShifter::centreOffset(int k) const
{
    return Pi * float((long(k) * frameLength_) % (2L * fftPoints_)) / float(fftPoints_);
}
