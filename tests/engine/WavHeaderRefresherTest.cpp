#include "TestWavFiles.h"
#include "WavHeaderRefresher.h"
#include "WavStream.h"

#include <gtest/gtest.h>

#include <vector>

class WavHeaderRefresherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = makeTempFolder("refresh");
        path = folder + "/take.wav";
    }
    void TearDown() override { removeTree(folder); }
    std::string folder, path;
};

// While the writer keeps the file open, a reader sees the sizes of what has
// reached the file, refreshed about once a second of audio.
TEST_F(WavHeaderRefresherTest, SizesFollowTheFileOncePerSecondOfAudio)
{
    WavStream writer;
    ASSERT_TRUE(writer.openWrite(path, 8000));
    WavHeaderRefresher refresher;
    ASSERT_TRUE(refresher.open(path, 8000));
    std::vector<float> block(1000, 0.25f);

    for (int i = 0; i < 7; ++i) { // 7000 frames: less than a second
        ASSERT_TRUE(writer.write(block.data(), 1000));
        refresher.framesWritten(1000);
    }
    EXPECT_EQ(readWav44(path).dataSize, 0u);

    ASSERT_TRUE(writer.write(block.data(), 1000));
    refresher.framesWritten(1000); // the second is full
    ParsedWav mid = readWav44(path);
    ASSERT_TRUE(mid.ok);
    // Only what has left the writer's buffer is announced, never more.
    EXPECT_GT(mid.dataSize, 0u);
    EXPECT_EQ(mid.dataSize % 2, 0u);
    EXPECT_EQ((long long)mid.dataSize, mid.fileSize - 44);
    EXPECT_LE(mid.dataSize, 16000u);
    EXPECT_EQ(mid.riffSize, mid.dataSize + 36);

    refresher.close();
    ASSERT_TRUE(writer.closeWrite());
    ParsedWav done = readWav44(path);
    EXPECT_EQ(done.dataSize, 16000u);
    EXPECT_EQ(done.riffSize, 16036u);
    EXPECT_EQ(done.fileSize, 16044);
}

TEST_F(WavHeaderRefresherTest, AMissingFileIsRefusedAndNothingBreaks)
{
    WavHeaderRefresher refresher;
    EXPECT_FALSE(refresher.open(folder + "/missing/take.wav", 8000));
    EXPECT_FALSE(refresher.isOpen());
    refresher.framesWritten(100000);
    refresher.refreshNow();
    refresher.close();
}
