#include "SystemTray.h"

#include "MainWindow.h"

void SystemTray::restoreWindow()
{
    if (!inTray())
        return;
    window_.showNormal();
}

void SystemTray::iconActivated(int reason)
{
    Q_UNUSED(reason);
    restoreWindow();
}
