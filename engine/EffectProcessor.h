#pragma once

#include "DelayLine.h"
#include "DelaySetting.h"
#include "PitchAlgorithm.h"

#include <atomic>
#include <memory>
#include <vector>

class PitchShifter;

// The per-block signal chain between the engine's input accumulation and its
// output stage: the delay line, then the pitch shifter of the chosen
// algorithm, with bypass (keep the delay, drop the pitch change) and
// pass-through (copy blocks unchanged, for file playback).
//
// Control values become effect parameters here:
//   delay 40 .. 200 ms -> the delay line's delay (see DelaySetting)
//   pitch -100 .. 100  -> pitchFactor = 2^(pitch/100), 0.5 .. 2.0
//
// Threads:
//   process, noteInputBreak        - audio callback only.
//   setPitch, setDelay, setDelayRange, setCompensation, setPassThrough
//                                  - GUI thread, at any time; what the audio
//                                    callback reads of them is atomic, read
//                                    once per block.
//   setRequestedBlockSize, setSampleRate, setAlgorithm, reset
//                                  - GUI thread, only while no run is active.
//   delaySamples, pitchFactor, passThrough
//                                  - any thread (atomic).
//   the other readers              - GUI thread.
// The plain fields (the delay line's ring, the clean flag, the shifter) pass
// between the two threads only across the start and the end of a run, which
// the engine orders with its busy token.
class EffectProcessor {
public:
    // The largest block the scratch block, the delay line and the shifters are sized for.
    static constexpr int kMaxBlockSize = 1024;

    EffectProcessor();
    ~EffectProcessor();
    EffectProcessor(const EffectProcessor&) = delete;
    EffectProcessor& operator=(const EffectProcessor&) = delete;

    // Configuration read by setAlgorithm.
    void setRequestedBlockSize(int frames) { requestedBlockSize_ = frames; }
    int requestedBlockSize() const { return requestedBlockSize_; }
    void setSampleRate(int hz) { sampleRate_ = hz; }
    int sampleRate() const { return sampleRate_; }

    // Replaces the shifter with one of the algorithm and chooses the block
    // size N from the requested block size and the sample rate. A value
    // outside the enumeration removes the shifter and keeps the previous
    // algorithm. Applies the delay at the new rate.
    void setAlgorithm(PitchAlgorithm algorithm);
    PitchAlgorithm algorithm() const { return algorithm_; }
    // N: what process consumes and produces per call.
    int blockSize() const { return blockSize_; }
    bool hasShifter() const { return shifter_ != nullptr; }
    // The lag the shifter adds, 0 without a shifter.
    int latencySamples() const;
    // What setAlgorithm would choose, without building anything: the block
    // size N for a requested block size and rate, and the lag the shifter of
    // that algorithm adds (0 where there is none). Any thread.
    static int blockSizeFor(PitchAlgorithm algorithm, int requested, int rate);
    static int shifterLatencyFor(PitchAlgorithm algorithm, int blockSize, int rate);

    // Returns the shifter and the delay line to silence. Does nothing when
    // nothing was processed since the last reset, so a second call is free.
    void reset();

    // pitch value -100 .. 100.
    void setPitch(int value);
    float pitchFactor() const { return pitchFactor_.load(std::memory_order_relaxed); }

    // The delay control's value in ms. Values at or below the minimum add no delay.
    void setDelay(float ms);
    float delayMs() const { return delay_.delayMs(); }
    // The delay control's range; the minimum is the delay that adds nothing.
    void setDelayRange(float minMs, float maxMs);
    float minDelayMs() const { return delay_.minDelayMs(); }
    float maxDelayMs() const { return delay_.maxDelayMs(); }
    // Compensated delay: the control's value is the delay at the ear, so the
    // delay line gives what the chain does not already add (see DelaySetting).
    // Uncompensated, it delays by (value - minimum) as it always did.
    void setCompensation(bool on, long chainLatencyFrames);
    bool compensated() const { return delay_.compensated(); }
    long chainLatencyFrames() const { return delay_.chainLatencyFrames(); }
    // The shortest delay the compensated chain reaches, in ms.
    double reachableMinimumMs() const { return delay_.reachableMinimumMs(sampleRate_); }
    // What the delay line delays by now.
    int delaySamples() const { return delayLine_.delaySamples(); }

    void setPassThrough(bool on) { passThrough_.store(on, std::memory_order_relaxed); }
    bool passThrough() const { return passThrough_.load(std::memory_order_relaxed); }

    // One block of blockSize() samples. in is overwritten with the delayed
    // block; out receives the shifted block, or the delayed block when bypass
    // is set (or there is no shifter), or the input unchanged in pass-through.
    // in and out may be the same buffer. Real-time safe.
    void process(float* in, float* out, bool bypass);

    // The input breaks (the device lost samples) just before the sample that
    // comes samplesAhead samples after the last block given to process. The
    // shifter hears of it when the break comes out of the delay line.
    void noteInputBreak(int samplesAhead) { delayLine_.markBreak(samplesAhead); }

private:
    static int timeDomainBlockSize(int rate);
    void applyDelay();

    PitchAlgorithm algorithm_ = PitchAlgorithm::TimeDomain;
    std::unique_ptr<PitchShifter> shifter_;
    int requestedBlockSize_ = 512;
    int sampleRate_ = 22050;
    int blockSize_ = 512;
    DelaySetting delay_;
    DelayLine delayLine_;
    bool clean_ = true;
    std::atomic<bool> passThrough_{false};
    std::atomic<float> pitchFactor_{1.0f};
    std::vector<float> scratch_;
};
