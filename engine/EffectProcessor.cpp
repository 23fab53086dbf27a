#include "EffectProcessor.h"

#include "FreqPitchShifter.h"
#include "TimePitchShifter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The largest block plus 200 ms at the highest rate, 48000 Hz: no rate or
// buffer change ever needs a larger ring.
constexpr int kRingSize = EffectProcessor::kMaxBlockSize + int(0.2 * 48000);
// Beyond this a block could read samples the ring has already overwritten.
constexpr int kMaxDelaySamples = kRingSize - EffectProcessor::kMaxBlockSize;
// Below this rate the time-domain shifter cannot work.
constexpr int kMinTimeDomainRate = 8000;

}  // namespace

EffectProcessor::EffectProcessor()
    : ringSize_(kRingSize), scratch_(kMaxBlockSize, 0.0f), ring_(kRingSize, 0.0f)
{
}

EffectProcessor::~EffectProcessor() = default;

int EffectProcessor::latencySamples() const
{
    return shifter_ ? shifter_->latencySamples() : 0;
}

// Time domain: the shifter needs at least two periods of the lowest voice in
// its two-block analysis frame, so short buffers still get a long block.
int EffectProcessor::chooseTimeDomainBlockSize(int requested, int rate)
{
    if (rate <= 12000) {
        if (requested < 256)
            return 256;
        if (requested >= 1024)
            return 512;
        return requested;
    }
    if (rate < 32000)
        return std::max(requested, 512);
    return std::max(requested, 1024);
}

int EffectProcessor::blockSizeFor(int algorithm, int requested, int rate)
{
    requested = std::min(requested, kMaxBlockSize);
    if (algorithm == kFrequencyDomain)
        return rate >= 22050 && requested == 128 ? 256 : requested;
    if (rate < kMinTimeDomainRate)
        return requested;
    return std::min(chooseTimeDomainBlockSize(requested, rate), kMaxBlockSize);
}

int EffectProcessor::shifterLatencyFor(int algorithm, int blockSize, int rate)
{
    if (algorithm == kFrequencyDomain)
        return blockSize > 0 ? FreqPitchShifter::frameLength(rate) : 0;
    if (algorithm == kTimeDomain && rate >= kMinTimeDomainRate)
        return blockSize;
    return 0;
}

void EffectProcessor::setAlgorithm(int algorithm)
{
    shifter_.reset();
    const int rate = sampleRate_;
    const int n = blockSizeFor(algorithm, requestedBlockSize_, rate);

    if (algorithm == kFrequencyDomain) {
        algorithm_ = kFrequencyDomain;
        blockSize_ = n;
        if (n > 0) {
            shifter_ = std::make_unique<FreqPitchShifter>();
            shifter_->init(n, rate);
        }
    } else if (algorithm == kTimeDomain) {
        algorithm_ = kTimeDomain;
        // Below 8000 Hz there is no time-domain shifter: the chain then gives
        // the delay alone, keeping the previous block size.
        if (rate >= kMinTimeDomainRate) {
            blockSize_ = n;
            shifter_ = std::make_unique<TimePitchShifter>();
            shifter_->init(n, rate);
        }
    }

    if (delayMs_ < minDelayMs_)
        setDelaySamples(0);
    else
        updateDelay();
    clean_ = false;
}

void EffectProcessor::reset()
{
    if (clean_)
        return;
    clean_ = true;
    // One silent block leaves the shifter in the state of a running stream
    // that has heard nothing yet.
    if (shifter_) {
        std::fill(scratch_.begin(), scratch_.end(), 0.0f);  // bypass may have left output in it
        shifter_->reset();
        shifter_->process(scratch_.data(), scratch_.data(), 1.0f);
    }
    std::fill(scratch_.begin(), scratch_.end(), 0.0f);
    std::fill(ring_.begin(), ring_.end(), 0.0f);
    writeIndex_ = 0;
    readIndex_ = 0;
}

void EffectProcessor::setPitch(int value)
{
    pitchFactor_.store(static_cast<float>(std::pow(2.0, value / 100.0)), std::memory_order_relaxed);
}

void EffectProcessor::setDelay(float ms)
{
    delayMs_ = ms;
    if (minDelayMs_ > delayMs_ && !compensated_)
        setDelaySamples(0);
    else
        updateDelay();
}

void EffectProcessor::setCompensation(bool on, long chainLatencyFrames)
{
    compensated_ = on;
    chainLatencyFrames_ = std::max(0L, chainLatencyFrames);
    setDelay(delayMs_);
}

double EffectProcessor::reachableMinimumMs() const
{
    return sampleRate_ > 0 ? double(chainLatencyFrames_) * 1000.0 / sampleRate_ : 0.0;
}

void EffectProcessor::setDelayRange(float minMs, float maxMs)
{
    minDelayMs_ = minMs;
    maxDelayMs_ = maxMs;
    setDelay(delayMs_);
}

void EffectProcessor::updateDelay()
{
    if (compensated_) {
        const long atEar = std::lround(double(delayMs_) * sampleRate_ / 1000.0);
        setDelaySamples(int(std::max(0L, atEar - chainLatencyFrames_)));
        return;
    }
    // Single precision throughout, so 41 ms at 44100 Hz gives 44 and 200 ms gives 7056.
    const float seconds = (delayMs_ - minDelayMs_) / 1000.0f;
    const float samples = seconds * static_cast<float>(sampleRate_) + 0.5f;
    setDelaySamples(static_cast<int>(std::floor(samples)));
}

// The ring holds at most kMaxDelaySamples of history beyond one block; a rate
// above the validated ones must not make the read overtake the write.
void EffectProcessor::setDelaySamples(int samples)
{
    samples = std::clamp(samples, 0, kMaxDelaySamples);
    delaySamples_.store(samples, std::memory_order_relaxed);
}

void EffectProcessor::process(float* in, float* out, bool bypass)
{
    const int n = blockSize_;
    clean_ = false;
    if (n <= 0)
        return;  // no usable block size: the engine refuses such a run
    if (passThrough()) {
        if (out != in)
            std::memmove(out, in, sizeof(float) * std::size_t(n));
        return;
    }
    writeRing(in, n);
    readRing(in, n, delaySamples());
    // The shifter hears every block, also under bypass, so its history stays
    // continuous when bypass is switched off again. Under bypass its output
    // goes to the scratch block, which keeps in intact when in == out.
    if (shifter_)
        shifter_->process(in, bypass ? scratch_.data() : out, pitchFactor());
    if ((bypass || !shifter_) && out != in)
        std::memcpy(out, in, sizeof(float) * std::size_t(n));
}

void EffectProcessor::writeRing(const float* in, int n)
{
    int w = writeIndex_;
    for (int i = 0; i < n; ++i) {
        if (++w == ringSize_)
            w = 0;
        ring_[w] = in[i];
    }
    writeIndex_ = w;
}

// Element j of the delayed block is the sample written exactly delay samples
// before the one now at position j of the newest block.
void EffectProcessor::readRing(float* dest, int n, int delay)
{
    int r = (2 * ringSize_ + writeIndex_ - delay - n) % ringSize_;
    for (int j = 0; j < n; ++j) {
        if (++r == ringSize_)
            r = 0;
        dest[j] = ring_[r];
    }
    readIndex_ = r;
}
