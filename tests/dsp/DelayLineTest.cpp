#include "DelayLine.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using testsignals::noise;

// Feeds the signal through the line in blocks of `block` samples, in place,
// as the chain does; a trailing part shorter than a block is left out.
std::vector<float> delayed(DelayLine& line, const std::vector<float>& signal, int block)
{
    std::vector<float> out(signal.size(), 0.0f);
    for (std::size_t start = 0; start + std::size_t(block) <= signal.size(); start += std::size_t(block)) {
        std::copy(signal.begin() + long(start), signal.begin() + long(start) + block, out.begin() + long(start));
        line.process(out.data() + start, block);
    }
    return out;
}

// Sample k of out must be sample k - lag of in, with silence before the start.
void expectDelayedCopy(const std::vector<float>& in, const std::vector<float>& out, int lag, std::size_t from = 0)
{
    for (std::size_t k = from; k < out.size(); ++k) {
        const float expected = k >= std::size_t(lag) ? in[k - std::size_t(lag)] : 0.0f;
        ASSERT_EQ(out[k], expected) << "sample " << k << ", lag " << lag;
    }
}

// The chain's own line: its longest block and 200 ms at 48000 Hz.
constexpr int kChainBlock = 1024;
constexpr int kChainDelay = 9600;

struct LineCase {
    int maxBlock;
    int maxDelay;
    int block;
    int requested;  // what setDelaySamples is asked for
    int applied;    // the delay the line then gives
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << "line " << c.maxBlock << "+" << c.maxDelay << ", block " << c.block << ", delay " << c.requested;
}

class DelayLineCases : public ::testing::TestWithParam<LineCase> {};

// Long enough for the ring to wrap many times: every sample comes out exactly
// the chosen number of samples late, whatever the block and however the
// delay falls against the ring's end.
TEST_P(DelayLineCases, EverySampleComesOutExactlyTheDelayLate)
{
    const LineCase& c = GetParam();
    DelayLine line(c.maxBlock, c.maxDelay);
    line.setDelaySamples(c.requested);
    EXPECT_EQ(line.delaySamples(), c.applied);
    const std::size_t ringLaps = 5;
    const std::size_t length = (std::size_t(c.maxBlock + c.maxDelay) * ringLaps / std::size_t(c.block) + 1) * std::size_t(c.block);
    const std::vector<float> in = noise(1.0, int(length), unsigned(c.block + c.requested));
    expectDelayedCopy(in, delayed(line, in, c.block), c.applied);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DelayLineCases,
    ::testing::Values(LineCase{kChainBlock, kChainDelay, 1024, 0, 0}, LineCase{kChainBlock, kChainDelay, 128, 1, 1},
                      LineCase{kChainBlock, kChainDelay, 512, 511, 511},
                      LineCase{kChainBlock, kChainDelay, 512, 512, 512},
                      LineCase{kChainBlock, kChainDelay, 512, 513, 513},
                      LineCase{kChainBlock, kChainDelay, 256, 7056, 7056},
                      LineCase{kChainBlock, kChainDelay, 1024, kChainDelay, kChainDelay},
                      LineCase{kChainBlock, kChainDelay, 128, kChainDelay, kChainDelay},
                      // Held to what the ring can give.
                      LineCase{kChainBlock, kChainDelay, 1024, kChainDelay + 1, kChainDelay},
                      LineCase{kChainBlock, kChainDelay, 256, -40, 0},
                      // A tiny ring whose blocks do not divide it.
                      LineCase{3, 5, 3, 5, 5}, LineCase{3, 5, 2, 4, 4}, LineCase{3, 5, 1, 0, 0}));

// The GUI moves the delay between two blocks: from the next block on, the
// output follows the new delay exactly, in either direction (the ring still
// holds the older samples a longer delay asks for).
TEST(DelayLine, ADelayChangedBetweenBlocksHoldsFromTheNextBlock)
{
    const int block = 256;
    const std::pair<int, int> changes[] = {{0, kChainDelay}, {kChainDelay, 0}, {300, 4000}, {4000, 300}, {700, 701}};
    for (const auto& [before, after] : changes) {
        DelayLine line(kChainBlock, kChainDelay);
        const std::vector<float> in = noise(1.0, block * 120, unsigned(before + after));
        std::vector<float> out = in;
        const int switchBlock = 60;  // well after the line has filled
        line.setDelaySamples(before);
        for (int b = 0; b < 120; ++b) {
            if (b == switchBlock)
                line.setDelaySamples(after);
            line.process(out.data() + std::size_t(b) * block, block);
        }
        const std::size_t switchAt = std::size_t(switchBlock) * block;
        const std::vector<float> head(out.begin(), out.begin() + long(switchAt));
        expectDelayedCopy(std::vector<float>(in.begin(), in.begin() + long(switchAt)), head, before);
        expectDelayedCopy(in, out, after, switchAt);
    }
}

// A break marked on the way in is reported with the block that brings it out
// of the line, however the block, the delay and the break's place fall; so
// is the jump a moved delay makes, and nothing else.
struct BreakCase {
    int block;
    int delay;
    int breakAt;  // input sample the break comes before
};

TEST(DelayLine, ReportsABreakWithTheBlockThatBringsItOut)
{
    const BreakCase cases[] = {{256, 4410, 10000}, {256, 4410, 10240}, {1024, 0, 5000}, {128, 9600, 20000},
                               {3, 5, 20}, {1024, 7056, 1023}};
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "block " << c.block << ", delay " << c.delay << ", break at " << c.breakAt);
        DelayLine line(kChainBlock, kChainDelay);
        line.setDelaySamples(c.delay);
        std::vector<float> block(std::size_t(c.block), 0.0f);
        const int blocks = (c.breakAt + c.delay) / c.block + 4;
        for (int b = 0; b < blocks; ++b) {
            const int start = b * c.block;
            if (start <= c.breakAt && c.breakAt < start + c.block)
                line.markBreak(c.breakAt - start);
            const int out = start - c.delay;  // the first input sample this block brings out
            const bool holdsBreak = out <= c.breakAt && c.breakAt < out + c.block;
            EXPECT_EQ(line.process(block.data(), c.block), holdsBreak) << "block " << b;
        }
    }
}

TEST(DelayLine, ReportsAMovedDelayAndForgetsBreaksWhenCleared)
{
    DelayLine line(kChainBlock, kChainDelay);
    std::vector<float> block(512, 0.0f);
    line.setDelaySamples(3000);
    EXPECT_FALSE(line.process(block.data(), 512)) << "the first block follows nothing";
    EXPECT_FALSE(line.process(block.data(), 512));
    line.setDelaySamples(3001);
    EXPECT_TRUE(line.process(block.data(), 512));
    EXPECT_FALSE(line.process(block.data(), 512));

    line.markBreak(100);
    line.clear();
    for (int b = 0; b < 12; ++b)
        EXPECT_FALSE(line.process(block.data(), 512)) << "block " << b << " after clear";
}

// After clear the line sounds exactly like a new one: nothing of the last
// run comes out behind the delay.
TEST(DelayLine, ClearedLineSoundsLikeANewOne)
{
    const int block = 512;
    const std::vector<float> run = noise(1.0, block * 40, 1);
    const std::vector<float> next = noise(1.0, block * 40, 2);

    DelayLine fresh(kChainBlock, kChainDelay);
    fresh.setDelaySamples(3000);
    const std::vector<float> expected = delayed(fresh, next, block);

    DelayLine used(kChainBlock, kChainDelay);
    used.setDelaySamples(3000);
    delayed(used, run, block);
    delayed(used, run, 100);  // leaves the write position off the block grid
    used.clear();
    EXPECT_EQ(delayed(used, next, block), expected);
    EXPECT_EQ(used.delaySamples(), 3000) << "clear keeps the delay";
}

// A block longer than the line was sized for would wrap the ring onto
// itself; it is left as it is, and the line keeps working afterwards.
TEST(DelayLine, ABlockLongerThanTheLineWasSizedForIsLeftAlone)
{
    DelayLine line(4, 6);
    line.setDelaySamples(2);
    std::vector<float> longBlock = {1, 2, 3, 4, 5};
    line.process(longBlock.data(), 5);
    EXPECT_EQ(longBlock, (std::vector<float>{1, 2, 3, 4, 5}));
    std::vector<float> block = {6, 7, 8, 9};
    line.process(block.data(), 4);
    EXPECT_EQ(block, (std::vector<float>{0, 0, 6, 7}));
}

}  // namespace
