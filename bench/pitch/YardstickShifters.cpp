/*
 * Wraps the engine's effect chain, SoundTouch and RubberBand behind one block interface, so a
 * caller can turn a word into a kind, build it and feed all of them the same way. process() must
 * be given blockSize() samples, since the pointer carries no length. It appends to out and leaves
 * earlier samples alone: the chain adds exactly one block per call, while the two library wrappers
 * add whatever is ready, which may be more or less than they took.
 */
#include "YardstickShifters.h"

#include "EffectProcessor.h"

#include <rubberband/RubberBandStretcher.h>
#include <soundtouch/SoundTouch.h>

#include <cmath>

namespace {

// Pitch counts hundredths of an octave: 100 gives 2.0, -100 gives 0.5 and 0 gives 1.0.
double factorOf(int pitch) { return std::pow(2.0, pitch / 100.0); }

// The chain exactly as the engine runs it: delay at its minimum, no bypass.
class ChainShifter : public BlockShifter {
public:
    ChainShifter(PitchAlgorithm algorithm, int rate, int bufferSize, int pitch)
    {
        fx_.setRequestedBlockSize(bufferSize);
        fx_.setSampleRate(rate);
        fx_.setAlgorithm(algorithm);
        fx_.setPitch(pitch);
        fx_.setDelay(40.0f);
        fx_.reset();
        // The chain settles its own block size from the values set above, so it is read back only
        // after them; process() then copies this many samples.
        block_.resize(fx_.blockSize());
        algorithm_ = algorithm;
    }
    std::string name() const override
    {
        return algorithm_ == PitchAlgorithm::FrequencyDomain ? "frequency" : "time";
    }
    int blockSize() const override { return fx_.blockSize(); }
    void process(const float* in, std::vector<float>& out) override
    {
        // The input is const and the chain works in place, so it gets a copy, always of the same
        // size.
        block_.assign(in, in + block_.size());
        fx_.process(block_.data(), block_.data(), false);
        out.insert(out.end(), block_.begin(), block_.end());
    }
    int latencySamples() const override { return fx_.latencySamples(); }

private:
    EffectProcessor fx_;
    std::vector<float> block_;
    PitchAlgorithm algorithm_ = PitchAlgorithm::TimeDomain;
};

class SoundTouchShifter : public BlockShifter {
public:
    SoundTouchShifter(int rate, int bufferSize, int pitch) : block_(bufferSize)
    {
        st_.setSampleRate(unsigned(rate));
        st_.setChannels(1);
        st_.setPitch(factorOf(pitch));
        received_.resize(4 * bufferSize + 65536);
    }
    std::string name() const override { return "soundtouch"; }
    int blockSize() const override { return block_; }
    void process(const float* in, std::vector<float>& out) override
    {
        st_.putSamples(in, unsigned(block_));
        // One call may make more ready than a single read returns, or nothing at all while the
        // library is still filling, so read until it gives zero.
        for (;;) {
            const unsigned n = st_.receiveSamples(received_.data(), unsigned(received_.size()));
            if (n == 0)
                break;
            out.insert(out.end(), received_.begin(), received_.begin() + n);
        }
    }
    int latencySamples() const override
    {
        return const_cast<soundtouch::SoundTouch&>(st_).getSetting(SETTING_INITIAL_LATENCY);
    }

private:
    soundtouch::SoundTouch st_;
    int block_;
    std::vector<float> received_;
};

class RubberBandShifter : public BlockShifter {
    using Stretcher = RubberBand::RubberBandStretcher;

public:
    // The time ratio of 1.0 keeps the duration, so only the pitch scale changes.
    RubberBandShifter(int rate, int bufferSize, int pitch)
        : rb_(size_t(rate), 1, Stretcher::OptionProcessRealTime | Stretcher::OptionEngineFaster, 1.0,
              factorOf(pitch)),
          block_(bufferSize)
    {
        rb_.setMaxProcessSize(size_t(bufferSize));
        received_.resize(65536);
    }
    std::string name() const override { return "rubberband-r2"; }
    int blockSize() const override { return block_; }
    void process(const float* in, std::vector<float>& out) override
    {
        const float* channels[1] = { in };
        rb_.process(channels, size_t(block_), false);
        for (;;) {
            const int available = rb_.available();
            // A finished stream reports -1; stopping here also keeps a negative count out of the
            // cast to size_t below.
            if (available <= 0)
                break;
            float* target[1] = { received_.data() };
            // Capped at the scratch size: 70000 waiting samples come out as 65536 and then 4464.
            const size_t n = rb_.retrieve(target, std::min(size_t(available), received_.size()));
            out.insert(out.end(), received_.begin(), received_.begin() + n);
        }
    }
    int latencySamples() const override { return int(rb_.getLatency()); }

private:
    Stretcher rb_;
    int block_;
    std::vector<float> received_;
};

}  // namespace

std::unique_ptr<BlockShifter> makeShifter(ShifterKind kind, int rate, int bufferSize, int pitch)
{
    switch (kind) {
    case ShifterKind::ChainTime:
        return std::make_unique<ChainShifter>(PitchAlgorithm::TimeDomain, rate, bufferSize, pitch);
    case ShifterKind::ChainFrequency:
        return std::make_unique<ChainShifter>(PitchAlgorithm::FrequencyDomain, rate, bufferSize, pitch);
    case ShifterKind::SoundTouch:
        return std::make_unique<SoundTouchShifter>(rate, bufferSize, pitch);
    case ShifterKind::RubberBandR2:
        return std::make_unique<RubberBandShifter>(rate, bufferSize, pitch);
    }
    // Reached only by a value outside the enumerators.
    return nullptr;
}

// Matching is exact and case-sensitive, and on failure *kind keeps its old value. The words differ
// in part from name(): "rubberband" here, "rubberband-r2" there.
bool parseShifterKind(const std::string& text, ShifterKind* kind)
{
    if (text == "time")
        *kind = ShifterKind::ChainTime;
    else if (text == "frequency")
        *kind = ShifterKind::ChainFrequency;
    else if (text == "soundtouch")
        *kind = ShifterKind::SoundTouch;
    else if (text == "rubberband")
        *kind = ShifterKind::RubberBandR2;
    else
        return false;
    return true;
}
