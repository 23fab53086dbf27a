#include "BlockAdapter.h"
#include "SpscFifo.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

namespace {

struct Geometry {
    int cycle;
    int block;
};

// Cycles of a counting signal go in; every block is processed by `process`.
// Returns what came out, cycle after cycle.
template <class Process>
std::vector<float> runCycles(BlockAdapter& adapter, Geometry g, int cycles, int stride, Process process)
{
    adapter.prepare(g.block);
    adapter.primeFor(g.cycle);
    std::vector<float> out;
    float next = 1.0f;
    for (int c = 0; c < cycles; ++c) {
        std::vector<float> device(size_t(g.cycle) * size_t(stride), -5.0f);
        for (int i = 0; i < g.cycle; ++i)
            device[size_t(i) * size_t(stride)] = next++;
        const float* fresh = adapter.appendInput(device.data(), g.cycle, stride);
        EXPECT_EQ(fresh[0], device[0]) << "the appended samples are handed back";
        adapter.runBlocks(process);
        const float* ready = adapter.readyOutput(g.cycle);
        for (int i = 0; i < g.cycle; ++i)
            out.push_back(ready ? ready[i] : 0.0f);
        if (ready)
            adapter.consumeOutput(g.cycle);
    }
    return out;
}

// Whatever the cycle and block lengths, the output is the input, whole and in
// order, behind a delay that never changes: none when cycles are whole
// blocks, the rest of a block when a block spans cycles, and never a gap
// when the lengths do not divide one another.
TEST(BlockAdapter, CyclesBecomeBlocksAndComeBackBehindAConstantDelay)
{
    const Geometry cases[] = {{512, 512}, {128, 1024}, {1024, 256}, {1000, 256},
                              {333, 512}, {64, 128},   {1024, 1024}, {940, 1024}};
    for (const Geometry g : cases) {
        BlockAdapter adapter;
        int blocks = 0;
        const auto out = runCycles(adapter, g, 40, 2, [&](float* in, float* o) {
            ++blocks;
            std::copy(in, in + g.block, o);
        });
        size_t delay = 0;
        while (delay < out.size() && out[delay] == 0.0f)
            ++delay;
        ASSERT_LT(delay, out.size()) << g.cycle << "/" << g.block;
        EXPECT_EQ(int(delay), g.block - std::gcd(g.block, g.cycle)) << g.cycle << "/" << g.block;
        EXPECT_EQ(adapter.primedFrames(), int(delay));
        for (size_t i = delay; i < out.size(); ++i)
            ASSERT_EQ(out[i], float(i - delay + 1)) << g.cycle << "/" << g.block << " at " << i;
        EXPECT_EQ(blocks, 40 * g.cycle / g.block) << g.cycle << "/" << g.block;
    }
}

TEST(BlockAdapter, TheProcessSeesWholeBlocksInOrder)
{
    BlockAdapter adapter;
    std::vector<float> firsts;
    runCycles(adapter, {384, 256}, 4, 1, [&](float* in, float* o) {
        firsts.push_back(in[0]);
        for (int i = 0; i < 256; ++i)
            o[i] = -in[i];
    });
    EXPECT_EQ(firsts, (std::vector<float>{1, 257, 513, 769, 1025, 1281}));
}

// File input: blocks are taken only while the output still needs them, and
// padding finishes a partial block with silence.
TEST(BlockAdapter, FileInputIsTakenOnlyAsFarAsTheOutputNeeds)
{
    BlockAdapter adapter;
    adapter.prepare(512);
    EXPECT_TRUE(adapter.needsInput(128));
    std::fill_n(adapter.inputSpace(), 512, 0.25f);
    adapter.commitInput(512);
    EXPECT_FALSE(adapter.needsInput(128));
    adapter.runBlocks([](float* in, float* out) { std::copy(in, in + 512, out); });
    for (int cycle = 0; cycle < 4; ++cycle) {
        EXPECT_FALSE(adapter.needsInput(128)) << cycle;
        ASSERT_NE(adapter.readyOutput(128), nullptr);
        adapter.consumeOutput(128);
    }
    EXPECT_TRUE(adapter.needsInput(128));

    std::fill_n(adapter.inputSpace(), 100, 0.5f);
    adapter.commitInput(100);
    adapter.padToBlock();
    EXPECT_EQ(adapter.pendingInput(), 512);
    EXPECT_EQ(adapter.input()[99], 0.5f);
    EXPECT_EQ(adapter.input()[100], 0.0f);
    adapter.padToBlock();
    EXPECT_EQ(adapter.pendingInput(), 1024) << "on a boundary a whole silent block is added";
}

TEST(SpscFifo, KeepsOrderAcrossTheWrapAndRefusesWhatDoesNotFit)
{
    SpscFifo fifo(1000);
    EXPECT_GE(fifo.capacity(), 1000u);
    std::vector<float> in(700), out(700);
    float next = 0;
    float expected = 0;
    for (int round = 0; round < 20; ++round) {
        for (float& v : in)
            v = next++;
        ASSERT_EQ(fifo.push(in.data(), in.size()), in.size());
        ASSERT_EQ(fifo.pop(out.data(), out.size()), out.size());
        for (float v : out)
            ASSERT_EQ(v, expected++);
    }
    std::vector<float> big(fifo.capacity() + 10, 1.0f);
    EXPECT_EQ(fifo.push(big.data(), big.size()), fifo.capacity());
    EXPECT_EQ(fifo.freeSpace(), 0u);
    EXPECT_EQ(fifo.push(big.data(), 1), 0u);
    EXPECT_EQ(fifo.pop(out.data(), 10), 10u);
    EXPECT_EQ(fifo.available(), fifo.capacity() - 10);
}

// One producer, one consumer, each on its own thread, in uneven pieces: every
// sample arrives once and in order.
TEST(SpscFifo, TwoThreadsPassEverySampleInOrder)
{
    SpscFifo fifo(257);
    constexpr int kTotal = 300000;
    std::thread producer([&] {
        std::vector<float> piece(97);
        int next = 0;
        while (next < kTotal) {
            const int n = std::min<int>(int(piece.size()), kTotal - next);
            for (int i = 0; i < n; ++i)
                piece[size_t(i)] = float(next + i);
            int done = 0;
            while (done < n) {
                done += int(fifo.push(piece.data() + done, size_t(n - done)));
                std::this_thread::yield();
            }
            next += n;
        }
    });
    std::vector<float> piece(61);
    int expected = 0;
    bool inOrder = true;
    while (expected < kTotal) {
        const size_t got = fifo.pop(piece.data(), piece.size());
        if (got == 0)
            std::this_thread::yield();
        for (size_t i = 0; i < got; ++i)
            inOrder = inOrder && piece[i] == float(expected++);
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(fifo.available(), 0u);
}

} // namespace
