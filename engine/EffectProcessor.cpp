#include "EffectProcessor.h"

#include "FreqPitchShifter.h"
#include "TimePitchShifter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// 200 ms at the highest rate, 48000 Hz: no rate or buffer change ever needs
// a longer delay line.
constexpr int kMaxDelaySamples = int(0.2 * 48000);
// Below this rate the time-domain shifter cannot work.
constexpr int kMinTimeDomainRate = 8000;

}  // namespace

EffectProcessor::EffectProcessor()
    : delayLine_(kMaxBlockSize, kMaxDelaySamples), scratch_(kMaxBlockSize, 0.0f)
{
}

EffectProcessor::~EffectProcessor() = default;

int EffectProcessor::latencySamples() const
{
    return shifter_ ? shifter_->latencySamples() : 0;
}

// Time domain: the block follows from the rate alone, the shortest whose
// two-block analysis frame holds two periods of the lowest voice (about
// 23 ms; 32 ms at 32000 Hz), whatever the buffer. Longer blocks, as larger
// buffers asked for, added only latency and coarser decisions (one period
// and one voiced-or-not per block): at 11025 Hz with buffers of 512 and 1024
// and at 22050 Hz with 1024, a block twice as long put 0.006-0.011 fewer
// frames within a quarter semitone (the men's voices 0.013-0.017).
int EffectProcessor::timeDomainBlockSize(int rate)
{
    if (rate <= 12000)
        return 256;
    return rate < 32000 ? 512 : 1024;
}

int EffectProcessor::blockSizeFor(PitchAlgorithm algorithm, int requested, int rate)
{
    requested = std::min(requested, kMaxBlockSize);
    if (algorithm == PitchAlgorithm::FrequencyDomain)
        return rate >= 22050 && requested == 128 ? 256 : requested;
    if (rate < kMinTimeDomainRate)
        return requested;
    return timeDomainBlockSize(rate);
}

int EffectProcessor::shifterLatencyFor(PitchAlgorithm algorithm, int blockSize, int rate)
{
    if (algorithm == PitchAlgorithm::FrequencyDomain)
        return blockSize > 0 ? FreqPitchShifter::frameLength(rate) : 0;
    if (algorithm == PitchAlgorithm::TimeDomain && rate >= kMinTimeDomainRate)
        return blockSize;
    return 0;
}

void EffectProcessor::setAlgorithm(PitchAlgorithm algorithm)
{
    shifter_.reset();
    const int rate = sampleRate_;
    const int n = blockSizeFor(algorithm, requestedBlockSize_, rate);

    switch (algorithm) {
    case PitchAlgorithm::FrequencyDomain:
        algorithm_ = algorithm;
        blockSize_ = n;
        if (n > 0) {
            shifter_ = std::make_unique<FreqPitchShifter>();
            shifter_->init(n, rate);
        }
        break;
    case PitchAlgorithm::TimeDomain:
        algorithm_ = algorithm;
        // Below 8000 Hz there is no time-domain shifter: the chain then gives
        // the delay alone, keeping the previous block size.
        if (rate >= kMinTimeDomainRate) {
            blockSize_ = n;
            shifter_ = std::make_unique<TimePitchShifter>();
            shifter_->init(n, rate);
        }
        break;
    }

    applyDelay();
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
    delayLine_.clear();
}

void EffectProcessor::setPitch(int value)
{
    pitchFactor_.store(static_cast<float>(std::pow(2.0, value / 100.0)), std::memory_order_relaxed);
}

void EffectProcessor::setDelay(float ms)
{
    delay_.setDelayMs(ms);
    applyDelay();
}

void EffectProcessor::setDelayRange(float minMs, float maxMs)
{
    delay_.setRange(minMs, maxMs);
    applyDelay();
}

void EffectProcessor::setCompensation(bool on, long chainLatencyFrames)
{
    delay_.setCompensation(on, chainLatencyFrames);
    applyDelay();
}

void EffectProcessor::applyDelay()
{
    delayLine_.setDelaySamples(delay_.ringDelaySamples(sampleRate_));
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
    const bool broken = delayLine_.process(in, n);
    if (broken && shifter_)
        shifter_->noteInputBreak();
    // The shifter hears every block, also under bypass, so its history stays
    // continuous when bypass is switched off again. Under bypass its output
    // goes to the scratch block, which keeps in intact when in == out.
    if (shifter_)
        shifter_->process(in, bypass ? scratch_.data() : out, pitchFactor());
    if ((bypass || !shifter_) && out != in)
        std::memcpy(out, in, sizeof(float) * std::size_t(n));
}
