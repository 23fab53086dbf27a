#pragma once

#include "AppSettings.h"
#include "UserPrompt.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <vector>

class MainWindow;
class QDialog;

namespace apptest {

// The QApplication all tests of a binary share (offscreen under ctest).
void ensureApplication();

// Answers every message box in place of the user and remembers what was shown.
class PromptRecorder {
public:
    PromptRecorder();
    ~PromptRecorder();

    std::vector<UserPrompt::Request> shown;
    // The answer given to every box; Ok unless a test says otherwise.
    QMessageBox::StandardButton answer = QMessageBox::Ok;

    QStringList texts() const;
};

// Watches for modal dialogs (the options dialog) while it lives and hands
// each one to a handler, by default closing it as Cancel would.
class ModalDialogs {
public:
    using Handler = std::function<void(QDialog*)>;

    explicit ModalDialogs(Handler handler = {});
    ~ModalDialogs();

    // Class names of the dialogs seen, in order.
    QStringList seen;

private:
    void poll();

    Handler handler_;
    QTimer timer_;
};

// A private settings file and documents folder, removed with the object.
class SettingsFolder {
public:
    SettingsFolder();

    AppSettings::Locations locations() const;
    QString iniFile() const;

    // Writes a settings file whose devices are the JACK server's "system"
    // device (what the options dialog stores after a confirmed choice).
    void writeJackDevices(int sampleRate, int bufferSize, std::function<void(AppSettings&)> tweak = {});
    // Writes a settings file through the store, after tweak.
    void write(std::function<void(AppSettings&)> tweak);

private:
    QTemporaryDir dir_;
};

// Runs the event loop until condition holds or timeoutMs passes; returns the condition.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
// Lets every posted event run.
void settle();

} // namespace apptest
