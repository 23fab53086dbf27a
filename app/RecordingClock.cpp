/*
 * Turns half-second ticks into a counter of seconds that runs up or down. The caller shows the
 * counter when a Tick asks for it, then calls markShown(), on which the playback limit depends.
 */
#include "RecordingClock.h"

void RecordingClock::startPlayback()
{
    seconds_ = 0;
    halfSecond_ = false;
}

void RecordingClock::startRecording(int seconds)
{
    seconds_ = seconds;
    blink_ = false;
    halfSecond_ = false;
}

RecordingClock::Tick RecordingClock::tick(Counting counting)
{
    Tick result;
    if (counting == Counting::Down && seconds_ < kBlinkBelowSeconds) {
        blink_ = !blink_;
        result.recordLook = blink_ ? RecordLook::Enabled : RecordLook::Active;
        // The last second ends latched, the way the button looked all along.
        if (seconds_ == 1)
            result.recordLook = RecordLook::Active;
    }

    halfSecond_ = !halfSecond_;
    if (halfSecond_)
        return result;

    if (counting == Counting::Up) {
        ++seconds_;
        // Judged by the minutes last marked as shown: with 99:00 marked, the next counted second
        // ends the playback.
        if (minutesShown_ == kPlaybackMinutesLimit) {
            result.timeUp = true;
            return result;
        }
    } else if (counting == Counting::Down) {
        --seconds_;
        // Going from 1 to 0 ends the recording without asking for a display update.
        if (seconds_ <= 0) {
            result.timeUp = true;
            return result;
        }
    }
    result.show = true;
    return result;
}

void RecordingClock::markShown()
{
    minutesShown_ = seconds_ / 60;
    secondsShown_ = seconds_ % 60;
}
