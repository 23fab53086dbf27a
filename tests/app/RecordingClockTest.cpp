// The file panel's clock on its own: a recording counts down once a second
// and ends at zero, the record button blinks through the last ten seconds, a
// playback counts up and ends one second after 99:00.
#include "RecordingClock.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Counting = RecordingClock::Counting;
using Look = RecordingClock::RecordLook;

// What the display shows after each tick, as the panel would put it there.
struct ClockRun {
    std::vector<int> shownSeconds;  // the counter each time the display moved
    std::vector<Look> looks;        // the record button's look at every tick
    int ticksUntilTimeUp = -1;
};

ClockRun runUntilTimeUp(RecordingClock& clock, Counting counting, int maxTicks)
{
    ClockRun run;
    for (int tick = 1; tick <= maxTicks; ++tick) {
        const RecordingClock::Tick t = clock.tick(counting);
        run.looks.push_back(t.recordLook);
        if (t.timeUp) {
            run.ticksUntilTimeUp = tick;
            break;
        }
        if (t.show) {
            clock.markShown();
            run.shownSeconds.push_back(clock.seconds());
        }
    }
    return run;
}

TEST(RecordingClockTest, ARecordingCountsDownOnceASecondAndEndsAtZero)
{
    RecordingClock clock;
    clock.startRecording(30);
    clock.markShown();
    EXPECT_EQ(clock.minutesShown(), 0);
    EXPECT_EQ(clock.secondsShown(), 30);

    const ClockRun run = runUntilTimeUp(clock, Counting::Down, 200);
    EXPECT_EQ(run.ticksUntilTimeUp, 60) << "30 s of 500 ms ticks";
    ASSERT_EQ(run.shownSeconds.size(), 29u);
    EXPECT_EQ(run.shownSeconds.front(), 29);
    EXPECT_EQ(run.shownSeconds.back(), 1) << "the display keeps 0:01 when the time is up";
    EXPECT_EQ(clock.secondsShown(), 1);
}

TEST(RecordingClockTest, TheRecordButtonBlinksThroughTheLastTenSeconds)
{
    RecordingClock clock;
    clock.startRecording(12);
    const ClockRun run = runUntilTimeUp(clock, Counting::Down, 100);
    ASSERT_EQ(run.ticksUntilTimeUp, 24);
    // 12, 11 and 10 seconds left: six quiet ticks.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(run.looks[i], Look::Unchanged) << "tick " << i + 1;
    // From 0:09 on the button alternates every half second...
    for (size_t i = 6; i < 22; ++i)
        EXPECT_EQ(run.looks[i], i % 2 == 0 ? Look::Enabled : Look::Active) << "tick " << i + 1;
    // ... and the last second stays latched.
    EXPECT_EQ(run.looks[22], Look::Active);
    EXPECT_EQ(run.looks[23], Look::Active);
}

TEST(RecordingClockTest, TheShortestRecordingsEndAfterTheirSeconds)
{
    for (int seconds : {1, 2, 5}) {
        RecordingClock clock;
        clock.startRecording(seconds);
        const ClockRun run = runUntilTimeUp(clock, Counting::Down, 100);
        EXPECT_EQ(run.ticksUntilTimeUp, 2 * seconds) << seconds << " s";
        for (Look look : run.looks)
            EXPECT_NE(look, Look::Unchanged) << "under ten seconds the button blinks from the start";
        EXPECT_EQ(run.looks.back(), Look::Active);
    }
}

TEST(RecordingClockTest, APlaybackCountsUpAndEndsOneSecondAfterNinetyNineMinutes)
{
    RecordingClock clock;
    clock.startPlayback();
    RecordingClock::Tick t = clock.tick(Counting::Up);
    EXPECT_FALSE(t.show);
    t = clock.tick(Counting::Up);
    EXPECT_TRUE(t.show);
    clock.markShown();
    EXPECT_EQ(clock.seconds(), 1);
    EXPECT_EQ(t.recordLook, Look::Unchanged);

    clock.setSeconds(99 * 60 - 1);
    clock.markShown();  // 98:59 on the display
    const ClockRun run = runUntilTimeUp(clock, Counting::Up, 100);
    ASSERT_EQ(run.shownSeconds, std::vector<int>{99 * 60});
    EXPECT_EQ(clock.minutesShown(), 99);
    EXPECT_EQ(clock.secondsShown(), 0);
    EXPECT_EQ(run.ticksUntilTimeUp, 4) << "99:00 shows for one second, then the playback ends";
}

TEST(RecordingClockTest, WithoutARunTheCounterStandsStill)
{
    RecordingClock clock;
    clock.startRecording(3);
    for (int i = 0; i < 10; ++i) {
        const RecordingClock::Tick t = clock.tick(Counting::None);
        EXPECT_FALSE(t.timeUp);
        EXPECT_EQ(t.recordLook, Look::Unchanged);
        EXPECT_EQ(t.show, i % 2 == 1);
    }
    EXPECT_EQ(clock.seconds(), 3);
}

TEST(RecordingClockTest, ANewRunStartsOnTheFullSecond)
{
    RecordingClock clock;
    clock.startRecording(10);
    clock.tick(Counting::Down);  // half a second into the run
    clock.startRecording(10);
    EXPECT_FALSE(clock.tick(Counting::Down).show);
    EXPECT_TRUE(clock.tick(Counting::Down).show);
    EXPECT_EQ(clock.seconds(), 9);
}

} // namespace
