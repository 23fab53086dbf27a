#pragma once

#include "AppSettings.h"
#include "FileDialogs.h"
#include "UserPrompt.h"

#include <QStringList>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class MainWindow;
class QSlider;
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

    void setHandler(Handler handler) { handler_ = std::move(handler); }

    // Class names of the dialogs seen, in order.
    QStringList seen;

private:
    void poll();

    Handler handler_;
    QTimer timer_;
};

// What the options dialog stores after the JACK server's "system" device was
// confirmed for both directions (one input channel, two output channels).
void useJackSystemDevice(AppSettings& settings, int sampleRate, int bufferSize);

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

// A main window on a private settings folder, with every message box and
// modal dialog answered. The window is built by open(), after the test has
// prepared the settings file.
struct WindowUnderTest {
    WindowUnderTest();
    ~WindowUnderTest();

    // Builds the window and lets its start-up event run.
    MainWindow& open();

    struct Application {
        Application() { ensureApplication(); }
    } application;  // first: the members below need it
    SettingsFolder folder;
    PromptRecorder prompts;
    ModalDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

// Answers the file panel's dialogs and its questions with buttons in place of
// the user, and keeps what they asked. A fixture derives from it, installs the
// answers in SetUp and removes them in TearDown.
struct FileAnswers {
    explicit FileAnswers(int defaultChoice) : choice(defaultChoice) {}

    void installAnswers();
    void removeAnswers();

    std::vector<FileDialogs::Request> dialogs;
    // What the next dialogs return; empty: the user cancels; "=": what the dialog proposes.
    std::deque<QString> answers;
    std::vector<UserPrompt::Request> questions;
    int choice;  // the button index every question is answered with
};

// Runs the event loop until condition holds or timeoutMs passes; returns the condition.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);
// Lets every posted event run.
void settle();

// The style option a horizontal slider paints itself with, for asking the
// style where its groove and handle are.
QStyleOptionSlider styleOptionOf(const QSlider* slider);

} // namespace apptest
