// What a recording needs on disk and how the panel writes its time: the
// figures the warning about a short disk and the live status line rest on.
#include "RecordingRoom.h"
#include "RecordingStatus.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct RoomCase {
    int seconds;
    int rate;
    qint64 bytes;
};

TEST(RecordingRoom, BytesOfARecordingAndTheSecondsThatFitAgree)
{
    const RoomCase cases[] = {
        {0, 22050, 44},
        {1, 22050, 44 + 44100},
        {30, 22050, 44 + 30 * 44100},
        {7200, 48000, 44 + qint64(7200) * 96000},  // the longest recording
        {7200, 11025, 44 + qint64(7200) * 22050},
    };
    for (const RoomCase& c : cases) {
        EXPECT_EQ(RecordingRoom::bytesFor(c.seconds, c.rate), c.bytes) << c.seconds << " s at " << c.rate;
        EXPECT_EQ(RecordingRoom::secondsThatFit(c.bytes, c.rate), c.seconds);
        // One byte short of the last second loses that second.
        if (c.seconds > 0)
            EXPECT_EQ(RecordingRoom::secondsThatFit(c.bytes - 1, c.rate), c.seconds - 1);
    }
    EXPECT_EQ(RecordingRoom::bytesForFrames(22050), 44 + 44100);
    EXPECT_EQ(RecordingRoom::secondsThatFit(10, 22050), 0) << "not even the header";
    EXPECT_EQ(RecordingRoom::secondsThatFit(1 << 20, 0), 0) << "no rate, no time";
}

TEST(RecordingRoom, FreeRoomIsFoundForAFolderNotYetMade)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const qint64 here = RecordingRoom::freeBytesAt(dir.path());
    EXPECT_GT(here, 0);
    const qint64 below = RecordingRoom::freeBytesAt(dir.filePath(QStringLiteral("not/made/yet")));
    EXPECT_GT(below, 0) << "the disk of the nearest existing parent";
}

TEST(RecordingStatusDuration, MinutesAndSecondsThenHours)
{
    const std::pair<int, const char*> cases[] = {{0, "0:00"},     {7, "0:07"},       {65, "1:05"},
                                                 {599, "9:59"},   {3599, "59:59"},   {3600, "1:00:00"},
                                                 {7200, "2:00:00"}, {3661, "1:01:01"}, {-3, "0:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(RecordingStatus::duration(c.first).toStdString(), c.second) << c.first << " s";
}

} // namespace
