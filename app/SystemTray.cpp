/*
 * Moves the window between the screen and a tray icon, and fits the icon's menu to the window's
 * mode. takeWindow() leads in; restoreWindow() and iconActivated() both lead out through
 * backFromTray(). The inTray_ flag gates refreshMenu(), so the menu is brought up to date on entry
 * and by later calls made while the icon stands for the window. The bypass entry's text and icon
 * are apart from this: showBypassState() sets them at any time.
 */
#include "SystemTray.h"

#include "AppIdentity.h"
#include "ModeController.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QWidget>

namespace {

QIcon picture(const char* path)
{
    return QIcon(QString::fromLatin1(path));
}

} // namespace

SystemTray::SystemTray(QWidget& window, const ModeController& modes)
    : QObject(&window)
    , window_(window)
    , modes_(modes)
{
    icon_ = new QSystemTrayIcon(picture(":/image/appicons/zovozivazi_16x16.png"), &window_);
    icon_->setToolTip(appName());
    menu_ = new QMenu(&window_);
    // Fills actions_, which connectActions() and showBypassState() dereference, so it has to run
    // before both.
    buildMenu();
    icon_->setContextMenu(menu_);
    connectActions();
    showBypassState(false);
}

void SystemTray::buildMenu()
{
    // Texts stay empty until refreshMenu() sets them on entering the tray; the Bypass entry gets
    // its text and icon from showBypassState().
    actions_[Restore] = new QAction(picture(":/image/systemtray/restore-tray.png"), QString(), &window_);
    actions_[Start] = new QAction(picture(":/image/systemtray/play-tray.png"), QString(), &window_);
    actions_[Bypass] = new QAction(&window_);
    actions_[Stop] = new QAction(picture(":/image/systemtray/stop-tray.png"), QString(), &window_);
    actions_[Quit] = new QAction(picture(":/image/systemtray/close-tray.png"), QString(), &window_);

    menu_->addAction(actions_[Restore]);
    menu_->addSeparator();
    menu_->addAction(actions_[Start]);
    menu_->addAction(actions_[Bypass]);
    menu_->addAction(actions_[Stop]);
    menu_->addSeparator();
    menu_->addAction(actions_[Quit]);
}

void SystemTray::connectActions()
{
    connect(actions_[Restore], &QAction::triggered, this, &SystemTray::restoreWindow);
    connect(actions_[Start], &QAction::triggered, this, &SystemTray::startRequested);
    connect(actions_[Bypass], &QAction::triggered, this, &SystemTray::bypassToggleRequested);
    connect(actions_[Stop], &QAction::triggered, this, &SystemTray::stopRequested);
    connect(actions_[Quit], &QAction::triggered, this, &SystemTray::quitRequested);
    connect(icon_, &QSystemTrayIcon::activated, this, &SystemTray::iconActivated);
}

bool SystemTray::canTakeWindow() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTray::showBypassState(bool bypass)
{
    bypass_ = bypass;
    QAction* entry = actions_[Bypass];
    // The entry names what a click will do, not the present state: with bypass on it offers to
    // turn it off.
    if (bypass) {
        entry->setText(QCoreApplication::translate("MainWindow", "Desactivar bypass do áudio"));
        entry->setIcon(picture(":/image/systemtray/bypassdisable-tray.png"));
    } else {
        entry->setText(QCoreApplication::translate("MainWindow", "Activar bypass do áudio"));
        entry->setIcon(picture(":/image/systemtray/bypassenable-tray.png"));
    }
}

void SystemTray::refreshMenu()
{
    // Mode changes skipped here are caught up later, since takeWindow() ends with a refresh.
    if (!inTray_)
        return;
    const WindowMode mode = modes_.mode();
    actions_[Restore]->setText(QCoreApplication::translate("MainWindow", "Restaurar o %1").arg(appName()));
    actions_[Start]->setText(QCoreApplication::translate("MainWindow", "Iniciar biofeedback"));
    actions_[Stop]->setText(mode == Playing ? QCoreApplication::translate("MainWindow", "Parar reprodução")
                                            : QCoreApplication::translate("MainWindow", "Parar biofeedback"));
    actions_[Quit]->setText(QCoreApplication::translate("MainWindow", "Sair do %1").arg(appName()));
    for (int entry = 0; entry < EntryCount; ++entry) {
        const EntryState state = entryState(mode, Entry(entry));
        actions_[entry]->setEnabled(state.enabled);
        actions_[entry]->setVisible(state.visible);
    }
}

void SystemTray::takeWindow()
{
    // A second call would otherwise emit windowHidden() and raise the balloon again.
    if (icon_->isVisible())
        return;
    window_.hide();
    // Set before the signal, so that directly connected slots see inTray() true, and before
    // refreshMenu(), which would return at once without it.
    inTray_ = true;
    emit windowHidden();
    // Qt shows a balloon only for a visible icon, so show() precedes showMessage().
    icon_->show();
    icon_->showMessage(appName(), balloonText(modes_.mode()), QSystemTrayIcon::Information, kBalloonMs);
    refreshMenu();
}

void SystemTray::restoreWindow()
{
    if (!icon_->isVisible())
        return;
    backFromTray();
}

void SystemTray::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::DoubleClick && reason != QSystemTrayIcon::Trigger)
        return;
    // A double click may arrive as a Trigger followed by a DoubleClick; the first has then hidden
    // the icon and the second ends here.
    if (!icon_->isVisible())
        return;
    backFromTray();
    window_.activateWindow();
}

void SystemTray::backFromTray()
{
    inTray_ = false;
    icon_->hide();
    // A plain show() would bring back a window that was hidden while minimised still minimised.
    window_.showNormal();
    emit windowRestored();
}

void SystemTray::leave()
{
    // The application's loop ends on the last closed window only when inTray() is false, so a
    // close confirmed from the tray depends on this.
    inTray_ = false;
    icon_->hide();
}

SystemTray::EntryState SystemTray::entryState(WindowMode mode, Entry entry)
{
    // The pairs are {enabled, visible}: off leaves an entry greyed in the menu, hidden takes it
    // out.
    constexpr EntryState on{true, true};
    constexpr EntryState off{false, true};
    constexpr EntryState hidden{false, false};
    // Rows: the entries; columns: NoDevices, Idle, Feedback, Playing, Recording.
    static constexpr EntryState table[EntryCount][5] = {
        /* Restore */ {off, on, on, on, on},
        /* Start   */ {off, on, off, hidden, off},
        /* Bypass  */ {off, off, on, hidden, on},
        /* Stop    */ {off, off, on, on, on},
        /* Quit    */ {on, on, on, on, on},
    };
    // Both enums serve as indexes, so their order must match the rows and columns, and a new mode
    // needs a new column. Start while Playing reads row 1, column 3, which is hidden.
    return table[entry][mode];
}

QString SystemTray::balloonText(WindowMode mode)
{
    switch (mode) {
    case Feedback:
    case Recording: return QCoreApplication::translate("MainWindow", "\nBiofeedback de áudio activo.");
    case Playing: return QCoreApplication::translate("MainWindow", "\nReprodução de àudio activa.");
    // Named rather than left to a default, so a compiler that warns about unhandled enumerators
    // points here when a mode is added.
    case Idle:
    case NoDevices: break;
    }
    return QCoreApplication::translate("MainWindow", "\nBiofeedback de áudio inactivo.");
}
