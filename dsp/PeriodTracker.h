#pragma once

#include "PeriodDetector.h"

// The voice's period block by block, for the time-domain shifter. Each
// block's analysis frame (the block going out and the newest, 2N samples) is
// searched with what the block before found in mind: a voice carries on
// from one block to the next, so after a voiced block a less clear period
// near the last one is taken, a formant ringing or an octave slip is
// refused, and where the whole frame does not repeat (a fast glide, a voice
// that stops) parts of it are tried. A voice's onset is searched on its own.
//
// Threads: init on a setup thread; find on the audio callback (it allocates
// nothing).
class PeriodTracker {
public:
    // What the block before found.
    struct PreviousBlock {
        bool voiced = false;
        int period = 0;
        float exactPeriod = 0.0f;   // with its fraction; 0 when not known
    };

    // A frame must be louder than -60 dBFS (mean square) to hold a voice;
    // quieter ones are room noise.
    static constexpr float kVoicingFloor = 1e-6f;

    // blockSize N; periods up to maxPeriod samples are considered.
    void init(int blockSize, int sampleRate, int maxPeriod);

    // The period of the 2N-sample frame starting at `frame`, in whole
    // samples, or 0 when it holds no voice. loweringFar: the pitch goes down
    // by more than the point from which the shifter's marks follow the
    // voice's pulses.
    int find(const float* frame, const PreviousBlock& last, bool loweringFar);

    // The period find returned, with its fraction of a sample.
    float exactPeriod() const { return exactPeriod_; }

private:
    int search();
    int glidingOnsetPeriod();
    int continuingPeriod(PeriodDetector& detector, const float* frame);
    bool voiceStopsInOutgoingBlock() const;
    bool lastWasMultipleOf(const PeriodDetector& detector, int period) const;
    int acceptedPeriod(const PeriodDetector& detector, int period);
    // The frame at position p (0 .. 2N-1).
    const float* at(int p) const { return frame_ + p; }

    int blockSize_ = 0;
    int detectionLength_ = 0;      // samples of the frame's middle analysed
    float exactPeriod_ = 0.0f;

    // Set by find for the block in hand.
    const float* frame_ = nullptr;
    PreviousBlock last_;
    bool loweringFar_ = false;

    PeriodDetector detector_;
    // Half of that: the frame's middle inside a gliding vowel, the outgoing
    // block's start where a voice stops.
    PeriodDetector shortDetector_;
    // Three quarters of it: the frame's middle inside a deep voice's glide.
    PeriodDetector middleDetector_;
};
