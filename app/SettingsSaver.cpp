#include "SettingsSaver.h"

#include "AppIdentity.h"
#include "AppSettings.h"
#include "FeedbackControls.h"
#include "FilePanel.h"
#include "LanguageRestart.h"
#include "UserPrompt.h"
#include "ui_guiApp.h"

#include <QCoreApplication>
#include <QDir>

namespace {

bool clientChosen(const AppSettings& settings)
{
    return settings.practiceClientId > 0;
}

struct WindowState {
    bool filePanelVisible, timePlotVisible, spectrumPlotVisible;
    int delay, pitch, volume;
    PitchAlgorithm algorithm;
};

WindowState readWindow(const Ui::guiAppClass& form, const FeedbackControls& feedback)
{
    // The panels' own state, not whether they can be seen: the whole window
    // is hidden while it waits in the tray.
    return {!form.fileGroupBox->isHidden(), !form.timePlotBox->isHidden(), !form.specPlotBox->isHidden(),
            feedback.delay(), feedback.pitch(), feedback.volume(), feedback.algorithm()};
}

} // namespace

SettingsSaver::SettingsSaver(const Parts& parts)
    : QObject(&parts.window)
    , parts_(parts)
{
    timer_.setSingleShot(true);
    timer_.setInterval(kQuietPeriodMs);
    connect(&timer_, &QTimer::timeout, this, [this] { saveNow(); });
}

void SettingsSaver::copyWindowIntoStore()
{
    AppSettings& settings = parts_.settings;
    if (settings.autoSave) {
        const WindowState s = readWindow(parts_.form, parts_.feedback);
        settings.filePanelVisible = s.filePanelVisible;
        settings.timePlotVisible = s.timePlotVisible;
        settings.spectrumPlotVisible = s.spectrumPlotVisible;
    }
    // A chosen client's parameters are kept in the client's row; the file
    // keeps those of the user without a client.
    if (settings.autoSave && !clientChosen(settings)) {
        const WindowState s = readWindow(parts_.form, parts_.feedback);
        settings.delayValue = s.delay;
        settings.pitchValue = s.pitch;
        settings.volumePercent = s.volume;
        settings.algorithm = s.algorithm;
    }
    settings.setRecentFilePath(parts_.files.currentFile());
    // The language is the user's explicit choice, kept whatever autoSave says.
    settings.language = parts_.restart.language();
}

bool SettingsSaver::storeHoldsWindow() const
{
    const AppSettings& st = parts_.settings;
    const WindowState s = readWindow(parts_.form, parts_.feedback);
    const bool panelsSame = st.filePanelVisible == s.filePanelVisible && st.timePlotVisible == s.timePlotVisible && st.spectrumPlotVisible == s.spectrumPlotVisible;
    if (clientChosen(st))
        return panelsSame;
    return panelsSame && st.delayValue == s.delay && st.pitchValue == s.pitch && st.volumePercent == s.volume
        && st.algorithm == s.algorithm;
}

void SettingsSaver::parametersChanged()
{
    // Back where they were (or restored at start-up): nothing new to keep.
    if (!parts_.settings.autoSave || storeHoldsWindow()) {
        timer_.stop();
        return;
    }
    timer_.start();
}

bool SettingsSaver::saveNow()
{
    timer_.stop();
    copyWindowIntoStore();
    AppSettings& settings = parts_.settings;
    if (settings.write()) {
        failureTold_ = false;
        return true;
    }
    if (!failureTold_) {
        failureTold_ = true;
        // A text of the window's translation context.
        const QString text
            = QCoreApplication::translate("MainWindow",
                                          "Não foi possível guardar as definições do %1 no ficheiro\n%2\n"
                                          "As modificações ficam em uso e o %1 tentará guardá-las de novo.")
                  .arg(appName(), QDir::toNativeSeparators(settings.iniFileName()));
        UserPrompt::warning(&parts_.window, appName(), text);
    }
    return false;
}
