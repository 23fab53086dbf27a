#pragma once

// The interface both pitch shifters share. The effect chain owns exactly one
// shifter at a time and talks to it only through this interface.
//
// Threads: init and reset are called while no stream runs (GUI thread);
// process and noteInputBreak are called from the audio callback and must not
// allocate, lock or log.
class PitchShifter {
public:
    virtual ~PitchShifter() = default;

    // Sets the block size N and the sample rate and allocates every table the
    // shifter needs. Leaves the shifter in the state reset() gives.
    virtual void init(int blockSize, int sampleRate) = 0;

    // Returns the shifter's history to silence.
    virtual void reset() = 0;

    // Consumes exactly N input samples and produces exactly N output samples,
    // shifted in frequency by pitchFactor (0.5 .. 2.0). input and output may be
    // the same buffer. The output is limited to -0.85 .. +0.85 and lags the
    // input by latencySamples().
    virtual void process(float* input, float* output, float pitchFactor) = 0;

    // The block the next process() call brings holds a break in the input:
    // samples were lost (the device's input overran) or the stream jumped
    // (the delay moved). A shifter that follows the voice's pulses from block
    // to block looks for the break there and realigns to it; otherwise it
    // trusts the stream to be unbroken.
    virtual void noteInputBreak() {}

    // The fixed delay the shifter adds, in samples.
    virtual int latencySamples() const = 0;
};
