#pragma once

// The file panel's clock: it counts a playback's time up and a recording's
// time left down, once a second on a 500 ms tick, blinks the record button
// through the last ten seconds of a recording, and says when a run has used
// up its time. Pure arithmetic: the panel puts the figures on the display and
// stops the engine.
//
// GUI thread only.
class RecordingClock {
public:
    static constexpr int kTickMs = 500;
    // A playback ends one second after the display has reached 99:00.
    static constexpr int kPlaybackMinutesLimit = 99;
    // The record button blinks while fewer seconds than this are left.
    static constexpr int kBlinkBelowSeconds = 10;

    enum class Counting { None, Up, Down };
    // The look the record button takes at a tick.
    enum class RecordLook { Unchanged, Enabled, Active };

    struct Tick {
        RecordLook recordLook = RecordLook::Unchanged;
        bool show = false;    // the counter moved: put it on the display
        bool timeUp = false;  // the run must stop now; the display keeps its figures
    };

    void startPlayback();
    void startRecording(int seconds);

    // One tick of the 500 ms timer. Up: a playback, Down: a recording.
    Tick tick(Counting counting);

    // Takes the counter as the figures now on the display.
    void markShown();

    int seconds() const { return seconds_; }
    int minutesShown() const { return minutesShown_; }
    int secondsShown() const { return secondsShown_; }

    // Moves the counter without waiting, so the far end of a run can be reached.
    void setSeconds(int seconds) { seconds_ = seconds; }

private:
    int seconds_ = 0;
    int minutesShown_ = 0;
    int secondsShown_ = 0;
    bool halfSecond_ = false;  // flips every tick; the counter moves when it turns false
    bool blink_ = false;
};
