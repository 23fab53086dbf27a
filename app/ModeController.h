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
        std::function<void()> releaseBypass;     // the window's update_bypass(false)
        std::function<void()> clearCurrentFile;
        std::function<void()> showCurrentFile;   // show the current file again
        std::function<void()> resetTimeDisplay;  // clock back to 0:00
        std::function<void()> refreshTrayMenu;
    };

    ModeController(Ui::guiAppClass& form, WindowWidgets& widgets, Hooks hooks);

    // Stores the mode (anything outside the five modes counts as NoDevices)
    // and sets every control as the mode's row says, then refreshes the tray menu.
    void setMode(int mode);
    WindowMode mode() const { return mode_; }

    // The current mode's row; the bypass handler reads it so that switching
    // bypass off never wakes up pitch controls the mode keeps asleep.
    const ModeTable::Row& row() const { return ModeTable::rowFor(mode_); }

private:
    void applyParameters(int mode);
    void applyButtons(int mode);
    void applyFilePanel(int mode);

    Ui::guiAppClass& form_;
    WindowWidgets& widgets_;
    Hooks hooks_;
    WindowMode mode_ = NoDevices;
};
