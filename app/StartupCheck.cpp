/*
 * Sorts the stored settings into three outcomes: a first execution, devices that open, and
 * everything else. Each outcome sets settingsInvalid and fills the StartupCheck that the window
 * reads. The engine serves first to test the devices and then, at the end, to receive the
 * configuration.
 */
#include "StartupCheck.h"

#include "AppIdentity.h"
#include "AppSettings.h"
#include "AudioEngine.h"
#include "StreamSettings.h"

#include <QCoreApplication>

namespace {

QString welcomeMessage()
{
    return QCoreApplication::translate(
               "MainWindow",
               "Bem vindo ao %1.\nNeste momento não existem quaisquer dispositivos de áudio pré-definidos.\n"
               "Por favor seleccione um dispositivo compatível do menu de opções da aplicação.")
        .arg(appName());
}

QString deviceErrorMessage()
{
    return QCoreApplication::translate(
               "MainWindow",
               "Ocorreu um erro ao carregar as definições dos dispositivos\nde áudio utilizados pelo %1.\n"
               "Por favor seleccione um dispositivo compatível do menu de opções da aplicação.")
        .arg(appName());
}

bool storedDevicesOpen(const AppSettings& s, AudioEngine& engine)
{
    // The "Record" keys hold the output device, the "PlayBack" keys the input.
    return engine.testAudioConfig(s.outputDeviceId, s.outputChannels, s.inputDeviceId,
                                  s.inputChannels, s.sampleRate, s.bufferSize, s.numberOfBuffers,
                                  s.apiNumber);
}

} // namespace

StartupCheck checkStoredSettings(AppSettings& settings, bool readOk, AudioEngine& engine)
{
    StartupCheck result;
    // Decided first, so a first execution opens no device and ignores readOk.
    if (settings.firstExecution) {
        settings.resetToDefaults();
        settings.settingsInvalid = true;
        result.message = welcomeMessage();
    } else if (readOk && storedDevicesOpen(settings, engine)) {
        settings.settingsInvalid = false;
        result.devicesUsable = true;
    } else {
        settings.settingsInvalid = true;
        result.message = deviceErrorMessage();
        // lastFailure() is asked only when the device test has just run; for an unreadable store
        // deviceFailure keeps its default.
        if (readOk)
            result.deviceFailure = engine.lastFailure();
    }
    // Must follow the branches, because resetToDefaults() may have replaced the values the
    // configuration is built from.
    engine.config = streamConfigFrom(settings);
    return result;
}
