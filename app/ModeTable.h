#pragma once

#include "WindowMode.h"

// The state of every control of the main window in each mode: one row per
// mode, read by ModeController. Kept as data so the whole table can be seen
// (and checked) at once.
namespace ModeTable {

// The three looks of an image button. Disabled and active buttons ignore clicks.
enum class Button { Enabled, Disabled, Active };

// How the bypass box is left by a mode.
enum class BypassBox {
    OffAndReleased,  // disabled, and the bypass is switched off
    On,              // enabled; the user's bypass stays as it is
    OffAndUnchecked, // disabled and unchecked
};

enum class CurrentFile { Cleared, Shown };

enum class TimeDisplay {
    ResetAndOff,  // back to 0:00, widgets disabled
    Off,          // widgets disabled, figures kept
    On,           // widgets enabled
};

struct Row {
    bool parameterPanel;      // paramGroupBox
    bool delayAndPitch;       // delaySlider, pitchSlider
    bool pitchMetersActive;   // left and right pitch meters
    bool volumeMeterActive;
    BypassBox bypass;
    bool algorithmChoice;     // tpitchBtn, fpitchBtn
    Button startFeedback;
    Button stopFeedback;
    Button record;
    Button playFile;
    Button stopPlayback;
    Button openFile;
    Button newFile;
    bool filePanel;           // fileGroupBox, fileEdit
    CurrentFile currentFile;
    TimeDisplay timeDisplay;
    bool options;             // optButton
};

// The row for a mode; a value cast from outside the five modes gives the
// NoDevices row.
const Row& rowFor(WindowMode mode);

} // namespace ModeTable
