#pragma once

#include "ModeTable.h"
#include "WindowMode.h"

#include <functional>

class WindowWidgets;
namespace Ui { class guiAppClass; }

// Puts every control of the main window into the state its mode calls for
// (the rows of ModeTable) and remembers the mode.
//
// What it cannot do on its own goes through the hooks: switching the bypass
// off (which must travel the window's normal bypass path), the current-file
// display and the clock of the file panel, and the tray menu.
//
// GUI thread only.
class ModeController {
public:
    struct Hooks {
        std::function<void()> releaseBypass;     // through the window's bypass path
        std::function<void()> clearCurrentFile;
        std::function<void()> showCurrentFile;   // show the current file again
        std::function<void()> resetTimeDisplay;  // clock back to 0:00
        std::function<void()> refreshTrayMenu;
        std::function<void()> modeApplied;       // after every change, whoever asked for it
    };

    ModeController(Ui::guiAppClass& form, WindowWidgets& widgets, Hooks hooks);

    // Stores the mode and sets every control as the mode's row says, then
    // refreshes the tray menu.
    void setMode(WindowMode mode);
    WindowMode mode() const { return mode_; }

    // The current mode's row; the bypass handler reads it so that switching
    // bypass off never wakes up pitch controls the mode keeps asleep.
    const ModeTable::Row& row() const { return ModeTable::rowFor(mode_); }

private:
    void applyParameters(WindowMode mode);
    void applyButtons(WindowMode mode);
    void applyFilePanel(WindowMode mode);

    Ui::guiAppClass& form_;
    WindowWidgets& widgets_;
    Hooks hooks_;
    WindowMode mode_ = NoDevices;
};
