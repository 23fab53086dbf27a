#pragma once

#include "ChildProcess.h"

#include <string>

namespace apptest {

// A private X server (Xvfb) with a real system tray on it (trayer), for the
// tests that need what a desktop gives: a tray to hide the window in, real
// windows to take pictures of.
//
// start() points this process at the server (DISPLAY) and makes Qt use it
// (QT_QPA_PLATFORM=xcb): call it before the QApplication is created. The
// server picks a free display number itself, so parallel runs never collide.
//
// Owned by one thread (the test's).
class TrayDisplay {
public:
    struct Options {
        int width = 1024;
        int height = 768;
        bool tray = true;  // start trayer
        int startTimeoutMs = 10000;
    };

    TrayDisplay();
    explicit TrayDisplay(Options options);
    ~TrayDisplay();
    TrayDisplay(const TrayDisplay&) = delete;
    TrayDisplay& operator=(const TrayDisplay&) = delete;

    bool start(std::string* error = nullptr);
    // Takes trayer and the server down (trayer first).
    void stop();
    bool running();

    // ":N" once started.
    const std::string& displayName() const { return displayName_; }
    // The folder holding the server's and trayer's logs; removed by stop().
    const std::string& logFolder() const { return folder_; }

    // Waits until Qt sees a system tray on this display (needs the
    // QApplication); false after timeoutMs.
    static bool waitForTray(int timeoutMs);

private:
    bool startServer(std::string* error);
    bool startTray(std::string* error);
    std::string readDisplayNumber() const;

    Options options_;
    std::string folder_;
    std::string displayName_;
    tvtest::ChildProcess xvfb_;
    tvtest::ChildProcess trayer_;
};

} // namespace apptest
