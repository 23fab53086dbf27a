#pragma once

#include "WindowMode.h"

#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

class ModeController;
class QAction;
class QMenu;
class QWidget;

// The window's place in the desktop's system tray: a minimised window hides
// there, and the tray icon's menu runs the feedback while the window is hidden.
//
// The tray takes the window only where the desktop has a system tray; without
// one (some desktops, a bare X server) nothing could bring a hidden window back,
// so the window then minimises to the task bar as any other window does.
//
// The menu's commands that reach beyond the tray are its signals; the window
// wires them. The icon, its menu and the five actions have the window as
// their Qt parent.
// GUI thread only.
class SystemTray : public QObject {
    Q_OBJECT

public:
    // How long the balloon stays up. Desktops that honour the hint would
    // otherwise take it down before it can be read.
    static constexpr int kBalloonMs = 5000;

    // The menu entries, top to bottom (separators left out).
    enum Entry { Restore, Start, Bypass, Stop, Quit, EntryCount };

    // Enabled and visible state of one entry.
    struct EntryState {
        bool enabled;
        bool visible;
    };

    // Builds the icon (hidden), the menu and its actions for window, whose
    // mode modes holds.
    SystemTray(QWidget& window, const ModeController& modes);
    SystemTray(const SystemTray&) = delete;
    SystemTray& operator=(const SystemTray&) = delete;

    // Whether a minimised window may be hidden in the tray now.
    bool canTakeWindow() const;
    // The window is hidden and the icon stands for it.
    bool inTray() const { return inTray_; }

    // The bypass entry's text and icon follow the bypass state.
    void showBypassState(bool bypass);
    bool bypassShown() const { return bypass_; }
    // Texts, enabled and visible entries for the window's mode; only while in the tray.
    void refreshMenu();

    // The close event that follows a minimise: hides the window, shows the
    // icon with a balloon saying what runs. Nothing when the icon is already up.
    void takeWindow();
    // The restore entry: back from the tray when the icon is up.
    void restoreWindow();
    // A click or double click on the icon restores the window; other
    // reasons do nothing.
    void iconActivated(QSystemTrayIcon::ActivationReason reason);
    // The application ends: the icon goes away with it.
    void leave();

    // What the entries of a mode look like, and the balloon text of a mode.
    static EntryState entryState(WindowMode mode, Entry entry);
    static QString balloonText(WindowMode mode);

    QSystemTrayIcon& icon() { return *icon_; }
    QMenu& menu() { return *menu_; }
    QAction* action(Entry entry) const { return actions_[entry]; }

signals:
    void startRequested();
    void bypassToggleRequested();
    void stopRequested();
    void quitRequested();
    // The window has gone into the tray, where nobody sees its plots.
    void windowHidden();
    // The window is back on the screen.
    void windowRestored();

private:
    void buildMenu();
    void connectActions();
    void backFromTray();

    QWidget& window_;
    const ModeController& modes_;
    QSystemTrayIcon* icon_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* actions_[EntryCount] = {};
    bool inTray_ = false;
    bool bypass_ = false;
};
