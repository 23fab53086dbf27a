#pragma once

class MainWindow;

// The window's place in the desktop's system tray: where a minimised window
// goes, and the tray menu that runs the feedback while the window is hidden.
//
// There is no tray icon yet. Until there is, a minimised window must stay
// reachable, so canTakeWindow() says no and the window minimises to the task
// bar as any other window does.
//
// GUI thread only.
class SystemTray {
public:
    explicit SystemTray(MainWindow& window)
        : window_(window)
    {
    }
    SystemTray(const SystemTray&) = delete;
    SystemTray& operator=(const SystemTray&) = delete;

    // Whether a minimised window may be hidden in the tray now.
    bool canTakeWindow() const { return false; }
    bool inTray() const { return false; }

    // The bypass entry's text and icon follow the bypass state.
    void showBypassState(bool bypass) { bypass_ = bypass; }
    bool bypassShown() const { return bypass_; }
    // Enabled and visible entries for the window's mode (only while in the tray).
    void refreshMenu() {}

    // Closing while the window goes into the tray; true when the tray took it.
    bool takeWindow() { return false; }
    // The restore entry and a click on the icon.
    void restoreWindow();
    void iconActivated(int reason);

private:
    MainWindow& window_;
    bool bypass_ = false;
};
