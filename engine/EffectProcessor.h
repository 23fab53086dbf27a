#pragma once

#include <atomic>
#include <memory>
#include <vector>

class PitchShifter;

// The per-block signal chain between the engine's input accumulation and its
// output stage: a delay ring, then the pitch shifter of the chosen algorithm,
// with bypass (keep the delay, drop the pitch change) and pass-through (copy
// blocks unchanged, for file playback).
//
// Control values become effect parameters here:
//   delay 40 .. 200 ms -> delaySamples = (delay - minimum) ms in samples
//   pitch -100 .. 100  -> pitchFactor = 2^(pitch/100), 0.5 .. 2.0
//
// Threads:
//   process                        - audio callback only.
//   setPitch, setDelay, setDelayRange, setPassThrough
//                                  - GUI thread, at any time; they write only
//                                    atomic fields, read once per block.
//   setRequestedBlockSize, setSampleRate, setAlgorithm, reset
//                                  - GUI thread, only while no run is active.
//   the readers                    - any thread.
// The plain fields (ring indices, clean flag, shifter) pass between the two
// threads only across the start and the end of a run, which the engine
// orders with its busy token.
class EffectProcessor {
public:
    static constexpr int kTimeDomain = 0;
    static constexpr int kFrequencyDomain = 1;
    // The largest block the scratch block, the ring and the shifters are sized for.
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

    // Replaces the shifter with one of algorithm 0 (time domain) or 1
    // (frequency domain) and chooses the block size N from the requested
    // block size and the sample rate. Any other value removes the shifter and
    // keeps the previous algorithm. Recomputes the delay for the new rate.
    void setAlgorithm(int algorithm);
    int algorithm() const { return algorithm_; }
    // N: what process consumes and produces per call.
    int blockSize() const { return blockSize_; }
    bool hasShifter() const { return shifter_ != nullptr; }
    // The lag the shifter adds, 0 without a shifter.
    int latencySamples() const;
    // What setAlgorithm would choose, without building anything: the block
    // size N for a requested block size and rate, and the lag the shifter of
    // that algorithm adds (0 where there is none). Any thread.
    static int blockSizeFor(int algorithm, int requested, int rate);
    static int shifterLatencyFor(int algorithm, int blockSize, int rate);

    // Returns the shifter and the ring to silence. Does nothing when nothing
    // was processed since the last reset, so a second call is free.
    void reset();

    // pitch value -100 .. 100.
    void setPitch(int value);
    float pitchFactor() const { return pitchFactor_.load(std::memory_order_relaxed); }

    // The delay control's value in ms. Values at or below the minimum add no delay.
    void setDelay(float ms);
    float delayMs() const { return delayMs_; }
    // The delay control's range; the minimum is the delay that adds nothing.
    void setDelayRange(float minMs, float maxMs);
    float minDelayMs() const { return minDelayMs_; }
    float maxDelayMs() const { return maxDelayMs_; }
    // Compensated delay: the control's value is the delay at the ear, so the
    // ring delays by (value - chainLatency), never less than nothing, where
    // chainLatency is what the chain already adds outside the ring (devices,
    // the wait for whole blocks, the shifter). Uncompensated, the ring delays
    // by (value - minimum) as it always did. GUI thread.
    void setCompensation(bool on, long chainLatencyFrames);
    bool compensated() const { return compensated_; }
    long chainLatencyFrames() const { return chainLatencyFrames_; }
    // The shortest delay the compensated chain reaches, in ms.
    double reachableMinimumMs() const;
    // Recomputes delaySamples from delayMs, the minimum or the chain's own
    // latency, and the sample rate.
    void updateDelay();
    int delaySamples() const { return delaySamples_.load(std::memory_order_relaxed); }

    void setPassThrough(bool on) { passThrough_.store(on, std::memory_order_relaxed); }
    bool passThrough() const { return passThrough_.load(std::memory_order_relaxed); }

    // One block of blockSize() samples. in is overwritten with the delayed
    // block; out receives the shifted block, or the delayed block when bypass
    // is set (or there is no shifter), or the input unchanged in pass-through.
    // in and out may be the same buffer. Real-time safe.
    void process(float* in, float* out, bool bypass);

private:
    static int chooseTimeDomainBlockSize(int requested, int rate);
    void writeRing(const float* in, int n);
    void readRing(float* dest, int n, int delay);
    void setDelaySamples(int samples);

    int algorithm_ = kTimeDomain;
    std::unique_ptr<PitchShifter> shifter_;
    int requestedBlockSize_ = 512;
    int sampleRate_ = 22050;
    int blockSize_ = 512;
    std::atomic<int> delaySamples_{0};
    int ringSize_;
    int writeIndex_ = 0;
    int readIndex_ = 0;
    bool clean_ = true;
    std::atomic<bool> passThrough_{false};
    std::atomic<float> pitchFactor_{1.0f};
    float delayMs_ = 40.0f;
    bool compensated_ = false;
    long chainLatencyFrames_ = 0;
    float maxDelayMs_ = 200.0f;
    float minDelayMs_ = 40.0f;
    std::vector<float> scratch_;
    std::vector<float> ring_;
};
