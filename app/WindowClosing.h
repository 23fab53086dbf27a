#pragma once

class MainWindow;
class QCloseEvent;

// How the window ends: closing stops a running stream first. Confirmation,
// saving the settings and the language restart hang off this class.
//
// GUI thread only.
class WindowClosing {
public:
    explicit WindowClosing(MainWindow& window)
        : window_(window)
    {
    }
    WindowClosing(const WindowClosing&) = delete;
    WindowClosing& operator=(const WindowClosing&) = delete;

    // Set at the end of the window's set-up. Cleared only between a minimise
    // and the close event it posts, so that this close hides the window in the
    // tray instead of ending the application.
    bool confirmOnClose() const { return confirmOnClose_; }
    void setConfirmOnClose(bool confirm) { confirmOnClose_ = confirm; }

    void handle(QCloseEvent* event);

    // The language choice: 31 English, 91 Portuguese.
    void chooseLanguage(int language);

private:
    MainWindow& window_;
    bool confirmOnClose_ = false;
};
