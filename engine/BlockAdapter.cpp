/*
 * Regroups samples between device cycles and fixed blocks by keeping waiting samples at the front
 * of two flat stores. A run starts with prepare(), then primeFor() for live input, which relies on
 * the zeroed output store.
 */
#include "BlockAdapter.h"

#include <algorithm>
#include <cstring>
#include <numeric>

BlockAdapter::BlockAdapter()
    : in_(kStoreSize, 0.0f)
    , out_(kStoreSize, 0.0f)
{
}

void BlockAdapter::prepare(int n)
{
    n_ = std::clamp(n, 1, kMaxSlice);
    primed_ = 0;
    inCount_ = 0;
    outCount_ = 0;
    std::fill(in_.begin(), in_.end(), 0.0f);
    std::fill(out_.begin(), out_.end(), 0.0f);
}

int BlockAdapter::primingFor(int n, int framesPerCycle)
{
    n = std::clamp(n, 1, kMaxSlice);
    if (framesPerCycle <= 0)
        return 0;
    // Waiting counts move in multiples of the gcd of block and slice lengths, so at most n - step
    // samples can be missing. For n 512 and a cycle of 1280, slices of 1024 and 256 give step 256
    // and priming 256.
    int step = std::gcd(n, std::min(framesPerCycle, kMaxSlice));
    if (framesPerCycle > kMaxSlice && framesPerCycle % kMaxSlice != 0)
        step = std::gcd(step, framesPerCycle % kMaxSlice);
    return n - step;
}

void BlockAdapter::primeFor(int framesPerCycle)
{
    if (framesPerCycle <= 0)
        return;
    primed_ = primingFor(n_, framesPerCycle);
    // The stores were zeroed by prepare(): the output starts with silence.
    outCount_ = primed_;
}

const float* BlockAdapter::appendInput(const float* interleaved, int frames, int stride)
{
    frames = std::clamp(frames, 0, kStoreSize - inCount_);
    float* dest = in_.data() + inCount_;
    for (int i = 0; i < frames; ++i)
        dest[i] = interleaved[std::size_t(i) * std::size_t(stride)];
    inCount_ += frames;
    return dest;
}

void BlockAdapter::padToBlock()
{
    // With n_ 256, 300 waiting samples round up to 512, while 512 become 768.
    int end = (inCount_ + n_ - 1) / n_ * n_;
    if (end == inCount_)
        end += n_;
    end = std::min(end, kStoreSize);
    std::fill(in_.begin() + inCount_, in_.begin() + end, 0.0f);
    inCount_ = end;
}

// runBlocks() has already lowered inCount_ to the leftover count; source and destination may
// overlap, hence memmove.
void BlockAdapter::keepRest(int consumed)
{
    if (inCount_ > 0 && consumed > 0)
        std::memmove(in_.data(), in_.data() + consumed, sizeof(float) * std::size_t(inCount_));
}

void BlockAdapter::consumeOutput(int frames)
{
    frames = std::min(frames, outCount_);
    outCount_ -= frames;
    if (outCount_ > 0)
        std::memmove(out_.data(), out_.data() + frames, sizeof(float) * std::size_t(outCount_));
}
