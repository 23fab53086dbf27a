#pragma once

#include <memory>
#include <string>
#include <vector>

// One pitch shifter driven the way a live stream drives it: blocks of a
// fixed size in, whatever the shifter has ready out. Tonvera's own chain and
// the two libraries it is compared with share this shape, so the accuracy
// renders and the CPU comparison treat all of them alike.
class BlockShifter {
public:
    virtual ~BlockShifter() = default;
    virtual std::string name() const = 0;
    // Samples consumed per call.
    virtual int blockSize() const = 0;
    // Appends the output the block made ready to out.
    virtual void process(const float* block, std::vector<float>& out) = 0;
    // The delay from input to output, in samples, as the shifter reports it.
    virtual int latencySamples() const = 0;
};

enum class ShifterKind { ChainTime, ChainFrequency, SoundTouch, RubberBandR2 };

// kind: one of the four; bufferSize: the stream's buffer (the chain picks its
// N from it and the rate as the application does); pitch: -100 .. 100.
std::unique_ptr<BlockShifter> makeShifter(ShifterKind kind, int sampleRate, int bufferSize, int pitch);

bool parseShifterKind(const std::string& text, ShifterKind* kind);
