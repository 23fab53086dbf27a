#pragma once

#include "Fft.h"
#include "LevelMatch.h"
#include "PitchShifter.h"

#include <vector>

// Phase vocoder ("Processamento na frequência").
//
// Every hop of S = F/4 samples a Hann-windowed frame of F samples is
// transformed; each bin's true frequency is estimated from its phase advance,
// each peak moves to its frequency (moved along its glide to the frame's
// centre) times the factor, taking the bins around it along with their
// phases relative to the peak (phase locking; pieces that land on one
// another add), each harmonic's phase running on from the previous frame at
// its new frequency (an octave down, where the harmonics crowd, one that
// starts is put in step with the voice's strongest pulse), and the frame is
// transformed back, brought to the input's level (energies averaged over a
// frame's worth of hops) and overlap-added. At factor 1 every bin's phase is
// re-accumulated on its own, which gives the input back. No formant
// correction: the whole spectrum moves. Latency: F samples.
//
// F follows from the rate alone (frameLength): 43-48 ms, so the frame's
// resolution (at most 25 Hz) keeps even a low voice's harmonics lowered an
// octave (40 Hz apart) on bins of their own, yet short enough to follow the
// voice's intonation. The transform has M points, F or the next power of two
// (a 1536 frame at 32000 Hz goes into 2048 points, zeros after it). The
// block size N only sets how many samples each call takes.
//
// Works sample by sample, so the factor may change at any block and takes
// effect at the next frame.
//
// pitchFactor is limited to 0.5 .. 2.0 (a NaN counts as 1).
//
// Threads: init/reset while no stream runs; process on the audio callback only.
class FreqPitchShifter : public PitchShifter {
public:
    FreqPitchShifter() = default;

    void init(int blockSize, int sampleRate) override;
    void reset() override;
    void process(float* input, float* output, float pitchFactor) override;
    int latencySamples() const override { return frameLength_; }

    // The frame length F (and so the latency) the shifter uses at a rate.
    static int frameLength(int sampleRate);

private:
    void processFrame(float pitchFactor);
    void analyse();
    void passBins();
    void synthesise();
    void shiftPeakRegions(float pitchFactor);
    int continuedBin(int target, float targetBin) const;
    bool crowdedOctaveDown(float pitchFactor, int pieces) const;
    void startOnTheVoicesPulses(float pitchFactor, int pieces);
    void placePiece(int start, int end, int peak, int target, float targetBin, float centre);
    void spreadCentrePhases();
    float levelCorrection();
    float centreOffset(int k) const;
    float centredFrequency(int peak) const;
    void emitHop(float pitchFactor);

    int blockSize_ = 0;
    int sampleRate_ = 0;
    int frameLength_ = 0;
    int fftPoints_ = 0; // M: F, or the power of two above it (zeros after the frame)
    int bins_ = 0;      // M/2: the bins analysed and shifted
    int hopSize_ = 0;
    float oversampling_ = 4.0f; // M/S: the transform's points per hop
    int fifoOffset_ = 0;
    float binWidth_ = 0.0f;
    float expectedAdvance_ = 0.0f;
    int rover_ = 0;

    std::vector<float> inFifo_;     // F
    std::vector<float> outFifo_;    // S
    std::vector<float> hann_;       // F
    std::vector<float> workRe_;     // M: the frame's spectrum, real parts
    std::vector<float> workIm_;     // M: imaginary parts
    std::vector<float> outAccum_;   // 2F
    std::vector<float> lastPhase_, sumPhase_, anaMagn_, anaFreq_, synMagn_, synFreq_; // bins each
    std::vector<float> anaRe_, anaIm_; // bins: the frame's spectrum as analysed
    std::vector<float> lastAnaFreq_, lastAnaMagn_; // bins: the previous frame's anaFreq_, anaMagn_
    // The frame's pieces in the order they were found: bins start .. end-1
    // around peak, landing on target (exactly: targetBin); the peak's
    // frequency, and the phase at the frame's centre it goes on with.
    std::vector<int> pieceStart_, pieceEnd_, piecePeak_, pieceTarget_;
    std::vector<float> pieceTargetBin_, pieceFrequency_, pieceCentre_;
    float energyCentre_ = 0.0f;     // where the frame's energy lies, in hops after its centre
    std::vector<float> centrePhase_, lastCentrePhase_; // bins: the nearest harmonic's phase at the frame's centre
    std::vector<float> ownerDistance_; // bins: how far (in bins) that harmonic landed
    std::vector<float> ownerTarget_, lastOwnerTarget_; // bins: where exactly (in bins) it landed
    float outputGain_ = 0.0f;       // transform scale and the windows' overlap sum
    double inputEnergy_ = 0.0;      // windowed frames' energies, averaged over the last few hops
    double outputEnergy_ = 0.0;
    LevelMatch level_;
    Fft<float> fft_;               // M points, unnormalised both ways
};
