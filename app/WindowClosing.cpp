#include "WindowClosing.h"

#include "AppIdentity.h"
#include "AppSettings.h"
#include "LanguageRestart.h"
#include "ModeController.h"
#include "RunController.h"
#include "SettingsSaver.h"
#include "SystemTray.h"
#include "UserPrompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QWidget>


void WindowClosing::handle(QCloseEvent* event)
{
    // Whatever happens next, the close the tray is waiting for is this one.
    event->ignore();
    if (!confirmOnClose_) {
        confirmOnClose_ = true;
        parts_.tray.takeWindow();
        return;
    }
    // After a confirmed language change the user has already said yes to
    // this close: a second question would only let "Não" undo the first.
    if (!closingForRestart_ && !userConfirms())
        return;

    if (parts_.runs.isRunning()) {
        parts_.runs.stop();
        parts_.modes.setMode(Idle);
    }
    // A failed save is told to the user; the close the user asked for still happens.
    saveSettings();
    parts_.tray.leave();
    event->accept();
}

void WindowClosing::endLoopWhenClosed(QApplication& application, QWidget& window, const SystemTray& tray)
{
    application.setQuitOnLastWindowClosed(false);
    QObject::connect(&application, &QGuiApplication::lastWindowClosed, &window, [&tray] {
        if (!tray.inTray())
            QCoreApplication::quit();
    });
}

bool WindowClosing::userConfirms()
{
    const QString text = tr("Escolheu terminar o %1. Tem a certeza?").arg(appName());
    return UserPrompt::choose(&parts_.window, appName(), text, {tr("Sim"), tr("Não")}, 0, -1) == 0;
}

bool WindowClosing::saveSettings()
{
    parts_.saver.copyWindowIntoStore();
    AppSettings& settings = parts_.settings;
    if (settings.write())
        return true;

    const QString text = tr("Não foi possível guardar as definições do %1 no ficheiro\n%2\n"
                            "As modificações desta sessão não ficaram guardadas.")
                             .arg(appName(), QDir::toNativeSeparators(settings.iniFileName()));
    UserPrompt::warning(&parts_.window, appName(), text);
    return false;
}

void WindowClosing::chooseLanguage(InterfaceLanguage::Language language)
{
    const InterfaceLanguage::Language current = parts_.restart.language();
    if (language == current)
        return;
    const bool english = language == InterfaceLanguage::English;

    const QString title = english ? appName() + QStringLiteral(" ") + tr("Modificação de linguagem")
                                  : appName() + tr(" Change Language");
    const QString text = tr("This operation will restart %1.\nConfirm?").arg(appName());
    if (UserPrompt::choose(&parts_.window, title, text, {tr("Yes"), tr("No")}, 0, -1) != 0)
        return;

    parts_.restart.request(language);
    closingForRestart_ = true;
    const bool closed = parts_.window.close();
    closingForRestart_ = false;
    // Should the close still not happen, no restart waits for a later one.
    if (!closed)
        parts_.restart.withdraw(current);
}
