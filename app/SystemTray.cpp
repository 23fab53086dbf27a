#include "SystemTray.h"

#include "AppIdentity.h"
#include "DrawPlots.h"
#include "MainWindow.h"
#include "WindowMode.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {

QIcon picture(const char* path)
{
    return QIcon(QString::fromLatin1(path));
}

} // namespace

SystemTray::SystemTray(MainWindow& window)
    : window_(window)
{
    icon_ = new QSystemTrayIcon(picture(":/image/appicons/zovozivazi_16x16.png"), &window_);
    icon_->setToolTip(appName());
    menu_ = new QMenu(&window_);
    buildMenu();
    icon_->setContextMenu(menu_);
    connectToWindow();
    showBypassState(false);
}

void SystemTray::buildMenu()
{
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

void SystemTray::connectToWindow()
{
    MainWindow* w = &window_;
    QObject::connect(actions_[Restore], &QAction::triggered, w, &MainWindow::show_app);
    QObject::connect(actions_[Start], &QAction::triggered, w, &MainWindow::start_feedback);
    QObject::connect(actions_[Bypass], &QAction::triggered, w, &MainWindow::update_tray_bypass);
    QObject::connect(actions_[Stop], &QAction::triggered, w, &MainWindow::stop_audio);
    QObject::connect(actions_[Quit], &QAction::triggered, w, &MainWindow::close);
    QObject::connect(icon_, &QSystemTrayIcon::activated, w, &MainWindow::tray_icon_activated);
}

bool SystemTray::canTakeWindow() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTray::showBypassState(bool bypass)
{
    bypass_ = bypass;
    QAction* entry = actions_[Bypass];
    if (bypass) {
        entry->setText(MainWindow::tr("Desactivar bypass do áudio"));
        entry->setIcon(picture(":/image/systemtray/bypassdisable-tray.png"));
    } else {
        entry->setText(MainWindow::tr("Activar bypass do áudio"));
        entry->setIcon(picture(":/image/systemtray/bypassenable-tray.png"));
    }
}

void SystemTray::refreshMenu()
{
    if (!inTray_)
        return;
    const int mode = window_.mode();
    actions_[Restore]->setText(MainWindow::tr("Restaurar o %1").arg(appName()));
    actions_[Start]->setText(MainWindow::tr("Iniciar biofeedback"));
    actions_[Stop]->setText(mode == Playing ? MainWindow::tr("Parar reprodução")
                                            : MainWindow::tr("Parar biofeedback"));
    actions_[Quit]->setText(MainWindow::tr("Sair do %1").arg(appName()));
    for (int entry = 0; entry < EntryCount; ++entry) {
        const EntryState state = entryState(mode, Entry(entry));
        actions_[entry]->setEnabled(state.enabled);
        actions_[entry]->setVisible(state.visible);
    }
}

void SystemTray::takeWindow()
{
    if (icon_->isVisible())
        return;
    window_.hide();
    inTray_ = true;
    // Nobody sees the plots now: the worker stops drawing at its next tick.
    window_.plots().setVisible(false, false);
    icon_->show();
    icon_->showMessage(appName(), balloonText(window_.mode()), QSystemTrayIcon::Information, kBalloonMs);
    refreshMenu();
}

void SystemTray::restoreWindow()
{
    if (!icon_->isVisible())
        return;
    backFromTray();
}

void SystemTray::iconActivated(int reason)
{
    if (reason != QSystemTrayIcon::DoubleClick && reason != QSystemTrayIcon::Trigger)
        return;
    if (!icon_->isVisible())
        return;
    backFromTray();
    window_.activateWindow();
}

void SystemTray::backFromTray()
{
    inTray_ = false;
    icon_->hide();
    window_.showNormal();
    window_.refreshPlotPanels();
}

void SystemTray::leave()
{
    inTray_ = false;
    icon_->hide();
}

SystemTray::EntryState SystemTray::entryState(int mode, Entry entry)
{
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
    return table[entry][toWindowMode(mode)];
}

QString SystemTray::balloonText(int mode)
{
    switch (toWindowMode(mode)) {
    case Feedback:
    case Recording: return MainWindow::tr("\nBiofeedback de áudio activo.");
    case Playing: return MainWindow::tr("\nReprodução de àudio activa.");
    case Idle:
    case NoDevices: break;
    }
    return MainWindow::tr("\nBiofeedback de áudio inactivo.");
}
