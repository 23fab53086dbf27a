/*
 * Replaces the global allocation operators with versions that count, then runs the audio code and
 * expects the count to stand still. Each measurement builds its objects and buffers first, reads
 * the counter, does the processing and returns the difference, so setup may allocate freely. The
 * counter is shared by the whole binary, so an allocation on another thread during a measurement
 * would be counted too. A last test shows that the counter does move when memory is requested.
 */
#include "DelayLine.h"
#include "Fft.h"
#include "FreqPitchShifter.h"
#include "TestSignals.h"
#include "TimePitchShifter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// Every allocation in this binary goes through here, so a test can see
// whether the audio-callback code asked for memory.
namespace {
std::atomic<long> allocations{ 0 };
}

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory here, so a zero-byte
    // request asks for one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// Forwards to the scalar form, so an array allocation is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Voice, a glide, silence, noise: every path of both shifters.
std::vector<float> mixedSignal(int sampleRate, int length)
{
    auto x = testsignals::harmonic(sampleRate, 140.0, 11, 0.25, length);
    const auto glide = testsignals::harmonic(sampleRate, 230.0, 7, 0.3, length / 4);
    std::copy(glide.begin(), glide.end(), x.begin() + length / 4);
    // With length 12288 the glide fills samples 3072 to 6143, silence follows up to 7679 and noise
    // up to 9215; the rest is the first voice again.
    std::fill(x.begin() + length / 2, x.begin() + length / 2 + length / 8, 0.0f);
    const auto hiss = testsignals::noise(0.4, length / 8);
    std::copy(hiss.begin(), hiss.end(), x.begin() + 5 * length / 8);
    return x;
}

template <typename Shifter>
long allocationsDuringProcess(int blockSize, int sampleRate)
{
    Shifter shifter;
    shifter.init(blockSize, sampleRate);
    const auto in = mixedSignal(sampleRate, 48 * blockSize);
    std::vector<float> block(blockSize);
    const float factors[] = { 0.5f, 1.0f, 1.41f, 2.0f };
    const long before = allocations.load();
    for (int b = 0; b < 48; ++b) {
        std::copy(in.begin() + b * blockSize, in.begin() + (b + 1) * blockSize, block.begin());
        // The factor changes every six blocks: blocks 0 to 5 use 0.5, 18 to 23 use 2.0, and block
        // 24 starts over at 0.5. The reset after block 30 falls inside the measured span, so it
        // must not allocate either.
        shifter.process(block.data(), block.data(), factors[(b / 6) % 4]);
        if (b == 30)
            shifter.reset();
    }
    return allocations.load() - before;
}

TEST(NoAllocation, TimeShifterProcessAllocatesNothing)
{
    EXPECT_EQ(allocationsDuringProcess<TimePitchShifter>(256, 11025), 0);
    EXPECT_EQ(allocationsDuringProcess<TimePitchShifter>(1024, 44100), 0);
}

TEST(NoAllocation, FreqShifterProcessAllocatesNothing)
{
    EXPECT_EQ(allocationsDuringProcess<FreqPitchShifter>(128, 11025), 0);
    EXPECT_EQ(allocationsDuringProcess<FreqPitchShifter>(1024, 44100), 0);
    EXPECT_EQ(allocationsDuringProcess<FreqPitchShifter>(256, 32000), 0); // a frame between powers of two
}

// The delay moves while blocks go through, as when the GUI moves it during a run.
TEST(NoAllocation, DelayLineProcessAllocatesNothing)
{
    DelayLine line(1024, 9600);
    std::vector<float> block(1024, 0.5f);
    const long before = allocations.load();
    for (int b = 0; b < 48; ++b) {
        // The delay grows to 47 * 250 = 11750 samples, past the 9600 given to the constructor.
        line.setDelaySamples(b * 250);
        line.process(block.data(), b % 2 ? 1024 : 128);
    }
    EXPECT_EQ(allocations.load() - before, 0);
}

// Every transform the audio callback and the plot worker may call.
template <typename Sample>
long allocationsDuringTransforms(int points)
{
    const Fft<Sample> fft(points);
    std::vector<Sample> re(size_t(points), Sample(0.25)), im(size_t(points), Sample(-0.5));
    const long before = allocations.load();
    for (auto transform : { &Fft<Sample>::forward, &Fft<Sample>::inverse, &Fft<Sample>::forwardReal,
                            &Fft<Sample>::inverseReal, &Fft<Sample>::forwardRealOdd, &Fft<Sample>::inverseRealOdd })
        (fft.*transform)(re.data(), im.data());
    return allocations.load() - before;
}

TEST(NoAllocation, FftTransformsAllocateNothing)
{
    EXPECT_EQ(allocationsDuringTransforms<float>(512), 0);
    EXPECT_EQ(allocationsDuringTransforms<double>(2048), 0);
}

TEST(NoAllocation, TheCounterSeesAllocations)
{
    const long before = allocations.load();
    auto* p = new std::vector<float>(10);
    delete p;
    // One allocation for the vector object and one for its ten floats; a library may add more.
    EXPECT_GE(allocations.load() - before, 2);
}

} // namespace
