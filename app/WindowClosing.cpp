#include "WindowClosing.h"

#include "AudioOperations.h"
#include "MainWindow.h"
#include "SystemTray.h"

#include <QCloseEvent>

void WindowClosing::handle(QCloseEvent* event)
{
    if (!confirmOnClose_) {
        // The close posted by a minimise: the tray takes the window, or the
        // window simply stays where it is.
        confirmOnClose_ = true;
        if (!window_.tray().takeWindow())
            event->ignore();
        return;
    }
    if (window_.engine().isRunning()) {
        window_.engine().requestStop();
        window_.setMode(Idle);
    }
    event->accept();
}

void WindowClosing::chooseLanguage(int language)
{
    Q_UNUSED(language);
}
