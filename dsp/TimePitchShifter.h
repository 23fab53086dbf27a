#pragma once

#include "LevelMatch.h"
#include "PeriodDetector.h"
#include "PitchShifter.h"

#include <vector>

// Pitch-synchronous overlap-add shifter ("Processamento no tempo").
//
// Once per block it finds the pitch period of the last two blocks in the
// time domain (PeriodDetector), puts analysis marks one period apart on the
// input and synthesis marks one shifted period apart on the output, and lays
// a raised-cosine grain from the nearest analysis mark at each synthesis
// mark. Blocks that are too quiet or have no clear period pass through
// unchanged. Latency: N samples.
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
    int latencySamples() const override { return N; }

    // Analysis results of the last block, for tests and diagnostics.
    bool lastBlockVoiced() const { return voiced; }
    int lastPeriod() const { return period; }
    int maxPeriodSamples() const { return maxPeriod; }

private:
    void shiftHistory(const float* input);
    float prepareAnalysis();
    void clearBlockState();
    int alignMarks(int phase) const;
    float rectifiedSum(int lo, int hi) const;
    float grainGain(float outputPeriod, int halfLength) const;
    void placeContinuingMarks();
    void placeContinuingMarksFractional();
    void appendEarlierMarks(float previousPeriod);
    void recentreMarks();
    void placeOnsetMarks(int firstMark);
    void placeFirstSynthesisMark();
    int placeSynthesisMarks(float g);
    void synthesiseVoiced(float g, float gCap, int lastSynth);
    void synthesiseUnvoiced(float gCap);
    void fadeInputAfterDeferredGrain();
    int nearestMark(int position, int* searchFrom) const;
    void fallingHalf(int analysisPos, int synthesisPos, int halfLength, float gain, float delay, int* yOut,
                     int* eOut, int* dOut);
    void risingHalf(int analysisPos, int synthesisPos, int halfLength, float gain, float delay);
    float grainDelay(int mark, int synthesis) const;
    void carry(int lastSynth);
    void emitBlock(float* output, bool matchLevel, bool shaped);
    void appendMark(int position, float fraction = 0.0f);
    const float* fade(int length) const { return fadeTable.data() + fadeOffset[length]; }
    int clampPosition(int p) const;
    // The input at frame position p (-N .. 2N-1). The zeros either side let the
    // interpolating grain reader look up to three samples beyond a grain.
    float* history(int p) { return inputHistory.data() + HistoryPad + N + p; }
    static constexpr int HistoryPad = 4;

    int N = 0;
    int R = 0;
    int maxPeriod = 0;

    std::vector<float> inputHistory;      // 3N + 2 * HistoryPad
    std::vector<float> outputAccumulator; // 3N
    std::vector<float> rectified;         // 2N, frame * 32768, half-wave rectified
    std::vector<double> rectifiedPrefix;  // 2N+1, running sums of rectified
    std::vector<float> fadeTable;         // fade[L][j], L = 0 .. N, stored back to back
    std::vector<int> fadeOffset;          // N+1

    int periodHistory[3] = {};

    std::vector<int> marks;           // analysis marks (frame positions)
    std::vector<float> markEnergies;
    std::vector<int> synth;           // synthesis marks
    std::vector<int> grainMap;
    int markCount = 0;
    int synthCount = 0;               // synthesis marks written this block
    bool voiced = false;
    int period = 0;
    float slope = 0.0f;
    int lastMark = 0;
    float grainScale = 1.0f;          // level compensation of this block's grains
    LevelMatch level;

    bool prevVoiced = false;
    int prevPeriod = 0;
    int carriedAnalysisPos = 0;
    int carriedSynthesisPos = 0;
    int phaseReference = 0;

    PeriodDetector detector;
    int detectionLength = 0;          // samples of the frame's middle it analyses
    bool fractional = false;          // this block places marks at fractional periods (factor != 1)
    float exactPeriod = 0.0f;         // the period with its fraction, this block
    float prevExactPeriod = 0.0f;     // and the last (carried)
    std::vector<float> markFraction;  // N: what rounding left over at each analysis mark
    float analysisFraction = 0.0f;    // the carried analysis mark's (carried)
    float synthFraction = 0.0f;       // the last synthesis mark's (carried)
    std::vector<float> synthMarkFraction; // N: the same at each synthesis mark
    int firstGrainMark = 0;           // the analysis mark an onset's first grain is cut at
    float carriedDelay = 0.0f;        // the carried grain's source delay (carried)

    // An output period longer than the block (a man's voice an octave down:
    // 1117 samples at 44100 Hz against N = 1024) can put the next synthesis
    // mark beyond the frame. Its grain then lies wholly in the blocks to come,
    // so it is laid, rising half and all, one block later.
    bool deferredLast = false;        // this block's last synthesis mark lies beyond the frame
    bool carriedDeferred = false;     // the carried mark is such a mark (carried)
    int lastFallStart = 0;            // the last grain laid: where its falling half starts
    int lastFallLength = 0;           // and how long it is (carried, next block's positions)
};
