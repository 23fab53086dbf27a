#pragma once

// What the main window is doing; decides which controls are usable.
enum WindowMode : int {
    NoDevices = 0,  // no usable audio devices: only options, help and quit work
    Idle = 1,       // devices usable, nothing running
    Feedback = 2,   // live feedback running
    Playing = 3,    // a WAV file is playing
    Recording = 4,  // live feedback running and written to a WAV file
};

// Any value other than the five modes counts as NoDevices.
inline WindowMode toWindowMode(int value)
{
    return (value >= NoDevices && value <= Recording) ? WindowMode(value) : NoDevices;
}
