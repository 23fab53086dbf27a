#pragma once

#include "InterfaceLanguage.h"

#include <QCoreApplication>
#include <QString>

class AppSettings;
class LanguageRestart;
class ModeController;
class QApplication;
class QCloseEvent;
class QWidget;
class RunController;
class SettingsSaver;
class SystemTray;

// How the window ends. A close asks the user first; a confirmed close stops a
// running stream, saves the settings and lets the window go, which ends the
// event loop. A declined close changes nothing. The close that follows a
// minimise is not an ending: it hands the window to the tray.
//
// The language choice restarts the application through a confirmed close.
//
// GUI thread only.
class WindowClosing {
    // Its texts belong to the window's translation context.
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    // What the closing works on; all of it outlives it.
    struct Parts {
        QWidget& window;
        SystemTray& tray;
        RunController& runs;
        ModeController& modes;
        SettingsSaver& saver;
        AppSettings& settings;
        LanguageRestart& restart;
    };

    explicit WindowClosing(const Parts& parts)
        : parts_(parts)
    {
    }
    WindowClosing(const WindowClosing&) = delete;
    WindowClosing& operator=(const WindowClosing&) = delete;

    // Set at the end of the window's set-up. Cleared only between a minimise
    // and the close event it posts, so that this close hides the window in the
    // tray instead of ending the application.
    bool confirmOnClose() const { return confirmOnClose_; }
    void setConfirmOnClose(bool confirm) { confirmOnClose_ = confirm; }

    // The window's closeEvent.
    void handle(QCloseEvent* event);

    // Makes the window's confirmed close end the application's event loop.
    // Qt's own rule (the last visible window has closed) is not used: while
    // the window waits in the tray, every message box that closes would be
    // taken for the last window and end the application, even the closing
    // question answered "Não".
    static void endLoopWhenClosed(QApplication& application, QWidget& window, const SystemTray& tray);

    // After a "Yes" the window closes without asking again and the
    // application comes back in that language.
    void chooseLanguage(InterfaceLanguage::Language language);

    // Copies what the window shows into the settings store and writes the
    // file: the panels and the feedback parameters when autoSave is set, the
    // current file and the interface language always. False (after telling the user) when the file could
    // not be written.
    bool saveSettings();

private:
    bool userConfirms();

    Parts parts_;
    bool confirmOnClose_ = false;
    bool closingForRestart_ = false;  // the language question has been answered "Yes"
};
