#include "WindowClosing.h"

#include "AppIdentity.h"
#include "AudioOperations.h"
#include "MainWindow.h"
#include "SettingsSaver.h"
#include "SystemTray.h"
#include "UserPrompt.h"
#include "ui_guiApp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLocale>

void WindowClosing::handle(QCloseEvent* event)
{
    // Whatever happens next, the close the tray is waiting for is this one.
    event->ignore();
    if (!confirmOnClose_) {
        confirmOnClose_ = true;
        window_.tray().takeWindow();
        return;
    }
    // After a confirmed language change the user has already said yes to
    // this close: a second question would only let "Não" undo the first.
    if (!closingForRestart_ && !userConfirms())
        return;

    if (window_.engine().isRunning()) {
        window_.engine().requestStop();
        window_.setMode(Idle);
    }
    // A failed save is told to the user; the close the user asked for still happens.
    saveSettings();
    window_.tray().leave();
    event->accept();
}

void WindowClosing::endLoopWhenClosed(QApplication& application, MainWindow& window)
{
    application.setQuitOnLastWindowClosed(false);
    QObject::connect(&application, &QGuiApplication::lastWindowClosed, &window, [&window] {
        if (!window.tray().inTray())
            QCoreApplication::quit();
    });
}

bool WindowClosing::userConfirms()
{
    const QString text = MainWindow::tr("Escolheu terminar o %1. Tem a certeza?").arg(appName());
    return UserPrompt::choose(&window_, appName(), text, {MainWindow::tr("Sim"), MainWindow::tr("Não")}, 0, -1) == 0;
}

bool WindowClosing::saveSettings()
{
    window_.settingsSaver().copyWindowIntoStore();
    AppSettings& settings = window_.settings();
    if (settings.write())
        return true;

    const QString text = MainWindow::tr("Não foi possível guardar as definições do %1 no ficheiro\n%2\n"
                            "As modificações desta sessão não ficaram guardadas.")
                             .arg(appName(), QDir::toNativeSeparators(settings.iniFileName()));
    UserPrompt::warning(&window_, appName(), text);
    return false;
}

void WindowClosing::chooseLanguage(int language)
{
    const int current = window_.language();
    const bool english = language == QLocale::English;
    if (english == (current == QLocale::English))
        return;

    const QString title = english ? appName() + QStringLiteral(" ") + MainWindow::tr("Modificação de linguagem")
                                  : appName() + MainWindow::tr(" Change Language");
    const QString text = MainWindow::tr("This operation will restart %1.\nConfirm?").arg(appName());
    if (UserPrompt::choose(&window_, title, text, {MainWindow::tr("Yes"), MainWindow::tr("No")}, 0, -1) != 0)
        return;

    window_.requestRestart(english ? int(QLocale::English) : int(QLocale::Portuguese));
    closingForRestart_ = true;
    const bool closed = window_.close();
    closingForRestart_ = false;
    // Should the close still not happen, no restart waits for a later one.
    if (!closed)
        window_.withdrawRestart(current);
}
