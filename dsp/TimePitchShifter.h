#pragma once

#include "GrainLayer.h"
#include "LevelMatch.h"
#include "PeriodTracker.h"
#include "PositiveSignalSums.h"
#include "PitchShifter.h"
#include "PulseMatcher.h"

#include <vector>

// Pitch-synchronous overlap-add shifter ("Processamento no tempo").
//
// Once per block it finds the pitch period of the last two blocks in the
// time domain (PeriodTracker), puts analysis marks one period apart on the
// input and synthesis marks one shifted period apart on the output, and lays
// a raised-cosine grain (GrainLayer) from the nearest analysis mark at each
// synthesis mark. Raising the pitch, and lowering it by more than a sixth,
// the marks are carried from pulse to pulse by the waveform itself and the
// output's period is the factor times their spacing (read as a line through
// the spacings), so the grains stay centred on the pulses; a grain that falls
// between two pulses of a voice above 100 Hz is laid as both, each weighted
// by how near it lies, and raised, the marks are steered a little toward
// the pulses' centres each block. Marks are placed afresh on the voice's
// peaks where its period jumps, and moved onto them after a break the chain
// reports (noteInputBreak) or where a man's lowered voice has them between
// its pulses; lowered far, a voice below 240 Hz has its grains' windows
// centred on its peaks, the marks (and the output's pulses) staying put.
// Blocks that are too quiet or have no clear period pass through unchanged;
// a voice that sets in on a fast glide is read over the frame's middle
// half, a deep one gliding on over its middle three quarters, and one that
// stops within the outgoing block is still shifted up to its end, at the
// period found where that block starts; an onset's grains start at its
// first pulses that repeat in shape. Latency: N samples.
//
// Frame positions p run from -N to 2N-1 and address element N+p of the two
// history buffers; 0 .. 2N-1 is the analysis frame (previous block + newest).
//
// pitchFactor is limited to 0.5 .. 2.0 (a NaN counts as 1).
//
// Threads: init/reset while no stream runs; process on the audio callback only.
class TimePitchShifter : public PitchShifter {
public:
    TimePitchShifter() = default;

    void init(int blockSize, int sampleRate) override;
    void reset() override;
    void process(float* input, float* output, float pitchFactor) override;
    void noteInputBreak() override;
    int latencySamples() const override { return blockSize_; }

    // Analysis results of the last block, for tests and diagnostics.
    bool lastBlockVoiced() const { return voiced_; }
    int lastPeriod() const { return period_; }
    int maxPeriodSamples() const { return maxPeriod_; }
    // How far the analysis marks were moved back onto the voice's peaks (0: not moved).
    int lastMarkMove() const { return markMove_; }

private:
    void shiftHistory(const float* input);
    bool periodJumped() const;
    void clearBlockState();
    int alignMarks(int phase) const;
    float grainGain(float outputPeriod, int halfLength) const;
    void placeContinuingMarks();
    void placeContinuingMarksFractional();
    int carriedMarkIndex() const;
    void steerMarksToPulses();
    bool pulseCentreOffset(int first, float* offset) const;
    void appendEarlierMarks(float previousPeriod);
    float markSpacingAt(float x) const;
    // Analysis mark j's position with the fraction rounding left over at it.
    float exactMark(int j) const { return float(marks_[j]) + markFraction_[j]; }
    struct PeakPlace;
    void recentreMarks(PeakPlace before);
    struct PeakComb {
        float atMarks = 0.0f;
        float atPeaks = 0.0f;
        int offset = 0;
    };
    PeakComb strongestPeaks(int first, int end) const;
    bool liesBetweenPulses(float atPeaks, float atMarks, int offset) const;
    int peakCentredWindowOffset(int carriedMark) const;
    // The input history (-N .. 2N-1) to compare pulses in.
    PulseMatcher pulseMatcher();
    void shiftMarksFrom(int first, int offset);
    void placeOnsetMarks(int firstMark);
    void placeFirstSynthesisMark();
    int firstOnsetMark(float minEnergy) const;
    int earliestRepeatingMark(int from);
    int placeSynthesisMarks(float g);
    void synthesiseVoiced(float g, float gCap, int lastSynth);
    void synthesiseUnvoiced(float gCap);
    void fadeInputAfterDeferredGrain();
    int nearestMark(int position, int* searchFrom) const;
    float pulseBlend(int synthesis, int nearest, int* earlier) const;
    GrainLayer::Fall fallingHalf(int analysisPos, int synthesisPos, int halfLength, float gain, float delay);
    void risingHalf(int analysisPos, int synthesisPos, int halfLength, float gain, float delay);
    int grainWindowOffset(int k, int latestMark, int halfLength, bool last) const;
    float grainDelay(int mark, int synthesis) const;
    void startCarriedGrain(int lastSynth, int halfLength);
    GrainLayer::Fall finishCarriedGrain(int halfLength, float gain);
    void carry(int lastSynth);
    void emitBlock(float* output, bool matchLevel, bool shaped);
    void appendMark(int position, float fraction = 0.0f);
    // The input at frame position p (-N .. 2N-1). The zeros either side let the
    // interpolating grain reader look up to three samples beyond a grain.
    float* history(int p) { return inputHistory_.data() + kHistoryPad + blockSize_ + p; }
    const float* history(int p) const { return inputHistory_.data() + kHistoryPad + blockSize_ + p; }
    static constexpr int kHistoryPad = 4;

    int blockSize_ = 0;
    int sampleRate_ = 0;
    int maxPeriod_ = 0;

    std::vector<float> inputHistory_;      // 3N + 2 * kHistoryPad
    std::vector<float> outputAccumulator_; // 3N
    std::vector<double> historySquares_;   // 3N+1, running sums of the history's squares
    bool historySquaresFilled_ = false;    // made for this block's history yet

    std::vector<int> marks_;           // analysis marks (frame positions)
    std::vector<float> markEnergies_;
    std::vector<int> synth_;           // synthesis marks
    std::vector<int> grainMap_;
    int markCount_ = 0;
    int synthCount_ = 0;               // synthesis marks written this block
    bool voiced_ = false;
    int period_ = 0;
    int markMove_ = 0;
    int windowOffset_ = 0;             // how far this block's grains' windows lie after their marks
    int breakBlocksLeft_ = 0;          // blocks that may still show a reported break in the history
    float slope_ = 0.0f;
    int lastMark_ = 0;
    float grainScale_ = 1.0f;          // level compensation of this block's grains
    LevelMatch level_;

    // Where the voice's peaks lay against the analysis marks last block.
    struct PeakPlace {
        int offset = 0;                // how far off the marks
        int sinceJump = -1;            // blocks since that place last jumped unexamined (-1: none)
        bool gap = false;              // a gap in the input moved the voice; the marks have stayed clearly off since
    };

    static constexpr int kCarriedEarlierMarks = 2;

    // The grain a block's output ends in: laid from one pulse, or from the two
    // around it, each with its weight and the delay it is read at.
    struct CarriedGrain {
        int parts = 1;
        int marks[2] = {};             // where it is cut, the next frame's positions
        float weights[2] = {1.0f, 0.0f};
        float delays[2] = {};
    };

    // What one block hands to the next; positions are the next frame's.
    struct CarriedState {
        bool voiced = false;
        int period = 0;
        float exactPeriod = 0.0f;      // the period with its fraction
        int analysisPos = 0;           // the analysis mark the grains go on from
        float analysisFraction = 0.0f; // what rounding left over at it
        int synthesisPos = 0;          // the last synthesis mark
        float synthFraction = 0.0f;    // what rounding left over at it
        int phaseReference = 0;
        CarriedGrain grain;            // the last grain laid, to finish
        int windowOffset = 0;          // how far its window lies off its marks
        bool deferred = false;         // the last synthesis mark lay beyond the frame
        int lastFallStart = 0;         // the last grain laid: where its falling half starts
        int lastFallLength = 0;        // and how long it is
        PeakPlace peaks;
        // The marks before the anchor that lie within the next frame's
        // history, with what rounding left over at them.
        int earlierMarks[kCarriedEarlierMarks] = {};
        float earlierFractions[kCarriedEarlierMarks] = {};
        int earlierCount = 0;
    };
    CarriedState carried_;

    PeriodTracker periods_;
    GrainLayer grains_;
    PositiveSignalSums positive_;   // this block's frame

    bool lowering_ = false;            // this block lowers the pitch
    bool lockToPulses_ = false;        // this block's marks follow the pulses one by one (raising, lowering far)
    bool fractional_ = false;          // this block places marks at fractional periods (factor != 1)
    float exactPeriod_ = 0.0f;         // the period with its fraction, this block
    std::vector<float> markFraction_;  // N: what rounding left over at each analysis mark
    std::vector<float> synthMarkFraction_; // N: the same at each synthesis mark
    int firstGrainMark_ = 0;           // the analysis mark an onset's first grain is cut at

    // An output period longer than the block (a man's voice an octave down:
    // 1117 samples at 44100 Hz against N = 1024) can put the next synthesis
    // mark beyond the frame. Its grain then lies wholly in the blocks to come,
    // so it is laid, rising half and all, one block later.
    bool deferredLast_ = false;        // this block's last synthesis mark lies beyond the frame
};
