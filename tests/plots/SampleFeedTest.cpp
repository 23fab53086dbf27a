#include "LivePlots.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <numeric>
#include <vector>

namespace {

constexpr int kRing = SampleFeed::kRingSize;

std::vector<float> ramp(int count, float first)
{
    std::vector<float> values(static_cast<size_t>(count));
    std::iota(values.begin(), values.end(), first);
    return values;
}

std::vector<float> snapshotOf(const SampleFeed& feed)
{
    return std::vector<float>(feed.snapshot(), feed.snapshot() + kRing);
}

// Pushes the numbers 1, 2, 3 ... in blocks of the given sizes, then asks for a
// snapshot and makes one more push of a single sample, which takes it.
// Returns every value pushed, in order.
std::vector<float> pushCounting(SampleFeed& feed, const std::vector<int>& blocks, float gain = 1.0f)
{
    std::vector<float> pushed;
    float next = 1.0f;
    auto pushBlock = [&](int size) {
        const std::vector<float> block = ramp(size, next);
        next += float(size);
        feed.push(size, block.data(), gain);
        for (float v : block)
            pushed.push_back(v * gain);
    };
    for (int size : blocks)
        pushBlock(size);
    feed.requestSnapshot();
    pushBlock(1);
    return pushed;
}

// The snapshot a reader should see: the last 1024 values pushed, oldest
// first, with zeros in front while fewer have arrived.
std::vector<float> lastOfRing(const std::vector<float>& pushed)
{
    std::vector<float> expected(size_t(kRing), 0.0f);
    const size_t count = std::min(pushed.size(), size_t(kRing));
    std::copy(pushed.end() - long(count), pushed.end(), expected.end() - long(count));
    return expected;
}

struct BlockCase {
    const char* name;
    std::vector<int> blocks;
};

class SampleFeedOrder : public testing::TestWithParam<BlockCase> {};

TEST_P(SampleFeedOrder, SnapshotHoldsTheLatestSamplesOldestFirst)
{
    SampleFeed feed;
    feed.setAccepting(true);
    const std::vector<float> pushed = pushCounting(feed, GetParam().blocks);
    ASSERT_TRUE(feed.snapshotReady());
    EXPECT_EQ(snapshotOf(feed), lastOfRing(pushed));
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, SampleFeedOrder,
    testing::Values(BlockCase{"partly_filled", {100}}, BlockCase{"exactly_full", {1023}},
                    BlockCase{"wraps_once", {512, 512, 300}}, BlockCase{"wraps_many_times", {1000, 1000, 1000, 77}},
                    BlockCase{"small_engine_cycles", std::vector<int>(40, 128)},
                    BlockCase{"uneven_cycles", {7, 1021, 3, 999, 512}}),
    [](const testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

TEST(SampleFeed, ScalesEverySampleByTheGain)
{
    SampleFeed feed;
    feed.setAccepting(true);
    const std::vector<float> pushed = pushCounting(feed, {300}, 0.25f);
    EXPECT_EQ(snapshotOf(feed), lastOfRing(pushed));
    EXPECT_FLOAT_EQ(feed.snapshot()[kRing - 1], 301.0f * 0.25f);
}

TEST(SampleFeed, AnOversizedBlockContributesItsFirst1024Samples)
{
    SampleFeed feed;
    feed.setAccepting(true);
    const std::vector<float> block = ramp(3000, 1.0f);
    feed.requestSnapshot();
    feed.push(3000, block.data(), 1.0f);
    EXPECT_EQ(snapshotOf(feed), ramp(kRing, 1.0f));
    EXPECT_EQ(feed.writePosition(), 0);
}

TEST(SampleFeed, WhileNoPlotIsShownNothingIsKept)
{
    SampleFeed feed;
    const std::vector<float> block = ramp(200, 1.0f);
    feed.requestSnapshot();
    feed.push(200, block.data(), 1.0f);
    EXPECT_FALSE(feed.snapshotReady());
    EXPECT_EQ(feed.writePosition(), 0);
}

TEST(SampleFeed, EmptyOrMissingBlocksAreIgnored)
{
    SampleFeed feed;
    feed.setAccepting(true);
    const float one = 1.0f;
    feed.requestSnapshot();
    feed.push(0, &one, 1.0f);
    feed.push(-5, &one, 1.0f);
    feed.push(10, nullptr, 1.0f);
    EXPECT_FALSE(feed.snapshotReady());
    EXPECT_EQ(feed.writePosition(), 0);
}

// While the reader owns the snapshot, new samples go on into the ring but the
// snapshot stays exactly as handed over.
TEST(SampleFeed, AHandedOverSnapshotIsNeverRewritten)
{
    SampleFeed feed;
    feed.setAccepting(true);
    const std::vector<float> pushed = pushCounting(feed, {500});
    const std::vector<float> handedOver = snapshotOf(feed);

    const std::vector<float> later = ramp(700, 5000.0f);
    feed.push(700, later.data(), 1.0f);
    EXPECT_EQ(snapshotOf(feed), handedOver);

    // Handed back, the next push brings it up to date.
    feed.requestSnapshot();
    const float last = 9999.0f;
    feed.push(1, &last, 1.0f);
    std::vector<float> all = pushed;
    all.insert(all.end(), later.begin(), later.end());
    all.push_back(last);
    EXPECT_EQ(snapshotOf(feed), lastOfRing(all));
}

// A push that finds the ring held returns at once and drops its samples;
// from another thread too, which would hang here if it waited.
TEST(SampleFeed, APushWhileTheRingIsHeldIsDroppedWithoutWaiting)
{
    SampleFeed feed;
    feed.setAccepting(true);
    const std::vector<float> block = ramp(256, 1.0f);
    {
        SampleFeed::Hold hold(feed);
        feed.requestSnapshot();
        auto audioThread = std::async(std::launch::async, [&] { feed.push(256, block.data(), 1.0f); });
        ASSERT_EQ(audioThread.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(feed.writePosition(), 0);
        EXPECT_FALSE(feed.snapshotReady());
    }
    feed.push(256, block.data(), 1.0f);
    EXPECT_EQ(feed.writePosition(), 256);
    EXPECT_TRUE(feed.snapshotReady());
}

TEST(SampleFeed, ClearingTheRingLeavesSilenceBehindNewSamples)
{
    SampleFeed feed;
    feed.setAccepting(true);
    pushCounting(feed, {900});
    feed.clearRing();
    const std::vector<float> fresh = ramp(10, 1.0f);
    feed.requestSnapshot();
    feed.push(10, fresh.data(), 1.0f);
    EXPECT_EQ(snapshotOf(feed), lastOfRing(fresh));
}

} // namespace
