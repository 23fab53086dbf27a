// One whole session with the real application, as a user has it: a first
// run (private home and settings) → the welcome message → the options dialog
// confirmed with the JACK devices → live feedback while a voice speaks into
// the input → pitch and delay changed → minimised to the desktop's tray, the
// tray menu's quit answered "Não", restored from the tray menu → a recording
// of a few seconds under the proposed name → the file checked (a valid WAV of
// about the right length holding the raw voice) → opened and played to its
// end, which stops the run by itself → closed with "Sim" → the settings file
// holds the new parameters. A picture of the screen is kept for every step in
// the build folder (artifacts/e2e). A second, shorter session chooses
// English and sees the whole application built again after its "Yes".
//
// How it is driven: in-process. The test runs the program's own entry
// function (runApplicationLoop, what main() calls) on the main thread under a
// private X server with trayer as the tray, against a private JACK dummy
// server, and a script on a second thread works the real widgets: QTest
// clicks and keys on the buttons, sliders and panel headers, the real message
// boxes, the real options dialog and the real file dialogs, and a right click
// on the tray icon for its menu. Each of those runs on the GUI thread between
// the application's own events. In-process rather than a separate process
// driven from outside: it finds the widgets by name and reads the window's
// state directly, needs neither a window manager nor an accessibility bus,
// and a step that does not happen fails with its own message instead of
// leaving a stuck client behind.
#include "ActionButton.h"
#include "AppSettings.h"
#include "ApplicationLoop.h"
#include "AudioEngine.h"
#include "LivePlots.h"
#include "EffectProcessor.h"
#include "FilePanel.h"
#include "GuiScript.h"
#include "ImageExpand.h"
#include "JackTestPlayer.h"
#include "JackTestRecorder.h"
#include "JackTestServer.h"
#include "LanguageChoice.h"
#include "MainWindow.h"
#include "SignalAnalysis.h"
#include "SpeechSample.h"
#include "SystemTray.h"
#include "TestWavFiles.h"
#include "TrayDisplay.h"
#include "WindowWidgets.h"
#include "ui_guiApp.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTreeWidget>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

#include <gtest/gtest.h>

namespace {

constexpr int kRate = 22050;
constexpr int kPeriod = 512;
constexpr int kStepTimeoutMs = 20000;

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// A check of the script: on failure it says why and ends the step.
#define SCRIPT_CHECK(condition, message)                                                                              \
    do {                                                                                                              \
        if (!(condition)) {                                                                                           \
            ADD_FAILURE() << message;                                                                                 \
            return false;                                                                                             \
        }                                                                                                             \
    } while (0)

// --- What the script looks at; all of it runs on the GUI thread -----------

MainWindow* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<MainWindow*>(w))
            return window;
    }
    return nullptr;
}

template <class T>
T* modal()
{
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    return (w && w->isVisible()) ? w : nullptr;
}

QWidget* topLevelOfClass(const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qstrcmp(w->metaObject()->className(), className) == 0)
            return w;
    }
    return nullptr;
}

QAbstractButton* buttonWithText(QMessageBox* box, const QString& text)
{
    if (!box)
        return nullptr;
    for (QAbstractButton* b : box->buttons()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

QAbstractButton* acceptButton(QDialog* dialog)
{
    auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>() : nullptr;
    if (!buttons)
        return nullptr;
    for (QAbstractButton* b : buttons->buttons()) {
        if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
            return b;
    }
    return nullptr;
}

// A click where a user would click; nothing when the widget is not there
// (the step that waits for its effect then fails with its own message).
void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, QPoint at = QPoint())
{
    if (widget)
        QTest::mouseClick(widget, button, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
}

QAbstractButton* standardButton(QMessageBox* box, QMessageBox::StandardButton which)
{
    return box ? box->button(which) : nullptr;
}

// Where the handle of a horizontal slider sits for a value.
QPoint handleCentre(QSlider* slider, int value)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = value;
    option.sliderValue = value;
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.upsideDown = slider->invertedAppearance();
    option.subControls = QStyle::SC_All;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

// Drags a slider's handle with the mouse, as a user does, in a few moves.
void drag(QSlider* slider, int toValue)
{
    const QPoint from = handleCentre(slider, slider->value());
    const QPoint to = handleCentre(slider, toValue);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + (to - from) * step / 4;
        QMouseEvent move(QEvent::MouseMove, at, slider->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
    }
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, to);
}

// The JACK "system" row under the JACK interface of a device list.
QTreeWidgetItem* jackSystemRow(QTreeWidget* list)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* api = list->topLevelItem(i);
        if (api->text(0) != QStringLiteral("JACK"))
            continue;
        for (int j = 0; j < api->childCount(); ++j) {
            if (api->child(j)->text(0) == QStringLiteral("system"))
                return api->child(j);
        }
    }
    return nullptr;
}

void pressRow(QTreeWidget* list, QTreeWidgetItem* row)
{
    list->expandItem(row->parent());
    list->scrollToItem(row);
    click(list->viewport(), Qt::LeftButton, list->visualItemRect(row).center());
}

// --- The session -----------------------------------------------------------

struct SessionResults {
    int delay = 0;
    int pitch = 0;
    QString recording;
};

// What every script does: find the window, take pictures, wait for modes and
// message boxes, and end the application when a step fails.
class Script {
public:
    explicit Script(std::string artifacts)
        : artifacts_(std::move(artifacts))
    {
    }
    virtual ~Script() = default;

    // The whole script; true when every step did what it should. On a failed
    // step the application is ended, so the test does not hang.
    bool run()
    {
        const bool done = steps();
        if (!done && !GuiScript::ended()) {
            shot("failure");
            GuiScript::post([] { QCoreApplication::exit(1); });
        }
        return done;
    }

protected:
    virtual bool steps() = 0;

    // The window of the count-th application object of the process.
    bool findWindow(int applicationCount)
    {
        SCRIPT_CHECK(GuiScript::waitForApplication(kStepTimeoutMs, applicationCount), "the application did not start");
        window_ = nullptr;
        const bool shown = GuiScript::waitUntil(
            [this] {
                window_ = mainWindow();
                return window_ && window_->isVisible();
            },
            kStepTimeoutMs);
        SCRIPT_CHECK(shown, "the main window did not come up");
        return true;
    }

    // A picture of the whole screen: the window, its dialogs and the tray.
    void shot(const std::string& name)
    {
        const QString file = QStringLiteral("%1/%2-%3.png")
                                 .arg(QString::fromStdString(artifacts_))
                                 .arg(++shots_, 2, 10, QLatin1Char('0'))
                                 .arg(QString::fromStdString(name));
        bool saved = false;
        GuiScript::call<bool>([file] { return QGuiApplication::primaryScreen()->grabWindow(0).save(file); }, &saved);
        if (!saved)
            ADD_FAILURE() << "could not keep the picture " << file.toStdString();
    }

    int mode()
    {
        int m = -1;
        GuiScript::call<int>([this] { return window_->mode(); }, &m);
        return m;
    }

    bool waitForMode(int wanted, int timeoutMs = kStepTimeoutMs)
    {
        return GuiScript::waitUntil([this, wanted] { return window_->mode() == wanted; }, timeoutMs);
    }

    bool waitForMessageBox(const QString& startOfText)
    {
        return GuiScript::waitUntil(
            [startOfText] {
                QMessageBox* box = modal<QMessageBox>();
                return box && box->text().startsWith(startOfText);
            },
            kStepTimeoutMs);
    }

    bool answer(const QString& button)
    {
        return GuiScript::post([button] { click(buttonWithText(modal<QMessageBox>(), button)); });
    }

    const std::string artifacts_;
    MainWindow* window_ = nullptr;  // used on the GUI thread only
    int shots_ = 0;
};

class Session : public Script {
public:
    Session(std::string artifacts, std::vector<float> speech, int applicationCount)
        : Script(std::move(artifacts))
        , speech_(std::move(speech))
        , applicationCount_(applicationCount)
    {
    }

    SessionResults results;

private:
    bool steps() override
    {
        return findWindow(applicationCount_) && welcome() && options() && feedback() && parameters() && tray()
               && record() && checkRecording() && openAndPlay() && closeWithSim();
    }

    bool welcome()
    {
        SCRIPT_CHECK(waitForMessageBox(QStringLiteral("Bem vindo ao Tonvera Pro.")), "no welcome message");
        int windowMode = -1;
        GuiScript::call<int>([this] { return window_->mode(); }, &windowMode);
        SCRIPT_CHECK(windowMode == NoDevices, "a first run starts without devices");
        shot("welcome");
        GuiScript::post([] { click(standardButton(modal<QMessageBox>(), QMessageBox::Ok)); });
        return true;
    }

    bool options()
    {
        const bool open = GuiScript::waitUntil(
            [] {
                QDialog* d = modal<QDialog>();
                return d && d->objectName() == QStringLiteral("AppOptions");
            },
            kStepTimeoutMs);
        SCRIPT_CHECK(open, "the options dialog did not open after the welcome");

        QString chosen;
        GuiScript::call<QString>(
            [] {
                QDialog* d = modal<QDialog>();
                auto* inputs = d->findChild<QTreeWidget*>(QStringLiteral("audioDeviceInpList"));
                auto* outputs = d->findChild<QTreeWidget*>(QStringLiteral("audioDeviceOutList"));
                QTreeWidgetItem* in = jackSystemRow(inputs);
                QTreeWidgetItem* out = jackSystemRow(outputs);
                if (!in || !out)
                    return QStringLiteral("no JACK system device listed");
                pressRow(inputs, in);
                pressRow(outputs, out);
                return d->findChild<QLineEdit*>(QStringLiteral("audioDeviceInpEdit"))->text() + QStringLiteral(" / ")
                       + d->findChild<QLineEdit*>(QStringLiteral("audioDeviceOutEdit"))->text() + QStringLiteral(" @ ")
                       + d->findChild<QComboBox*>(QStringLiteral("sampleRateBox"))->currentText();
            },
            &chosen);
        SCRIPT_CHECK(chosen.contains(QStringLiteral("system / system")) && chosen.contains(QString::number(kRate)),
                     "the JACK devices were not chosen: " << chosen.toStdString());
        shot("options");
        GuiScript::post([] {
            if (QDialog* d = modal<QDialog>())
                click(d->findChild<QPushButton*>(QStringLiteral("okBtn")));
        });

        SCRIPT_CHECK(waitForMode(Idle), "confirming the options did not make the devices usable");
        bool firstRunOver = false;
        GuiScript::call<bool>([this] { return !window_->settings().firstExecution && !modal<QDialog>(); },
                              &firstRunOver);
        SCRIPT_CHECK(firstRunOver, "the first run is not over after confirming");
        return true;
    }

    bool feedback()
    {
        // The user opens the three panels, then starts.
        GuiScript::run([this] {
            WindowWidgets& w = window_->widgets();
            for (ImageExpand* header : {w.fileHeader, w.timeHeader, w.spectralHeader})
                click(header);
        });
        bool panelsOpen = false;
        GuiScript::call<bool>(
            [this] {
                Ui::guiAppClass& f = window_->form();
                return f.fileGroupBox->isVisible() && f.timePlotBox->isVisible() && f.specPlotBox->isVisible();
            },
            &panelsOpen);
        SCRIPT_CHECK(panelsOpen, "the panel headers did not open their panels");

        GuiScript::post([this] { click(window_->widgets().startFeedbackButton); });
        SCRIPT_CHECK(waitForMode(Feedback), "the feedback did not start");

        // A voice into the engine's input, and an ear on its output.
        std::string error;
        voice_ = std::make_unique<tvtest::JackTestPlayer>(speech_, true, 1, "tv-voice");
        SCRIPT_CHECK(voice_->open(&error), error);
        const std::vector<std::string> inputs = voice_->findPorts(".*inport.*", JackPortIsInput);
        SCRIPT_CHECK(!inputs.empty(), "the engine's input port is not in the graph");
        for (const std::string& port : inputs)
            SCRIPT_CHECK(voice_->connect(voice_->outputPortNames().front(), port, &error), error);
        ear_ = std::make_unique<tvtest::JackTestRecorder>(1, size_t(kRate) * 60, "tv-ear");
        SCRIPT_CHECK(ear_->open(&error), error);
        SCRIPT_CHECK(listenToEngine(&error), error);
        voice_->play();

        ear_->record();
        SCRIPT_CHECK(ear_->waitForFrames(size_t(kRate) * 2, 10000), "the output did not run");
        ear_->stop();
        const std::vector<float> heard = ear_->channel(0);
        const double loudness = tvtest::rms(heard.data() + kRate / 2, heard.size() - kRate / 2);
        SCRIPT_CHECK(loudness > 0.01, "the voice is not heard in the headphones (rms " << loudness << ")");
        shot("feedback");
        return true;
    }

    bool listenToEngine(std::string* error)
    {
        const std::vector<std::string> outputs = ear_->findPorts(".*outport.*", JackPortIsOutput);
        if (outputs.empty()) {
            *error = "the engine's output port is not in the graph";
            return false;
        }
        return ear_->connect(outputs.front(), ear_->inputPortNames().front(), error);
    }

    bool parameters()
    {
        // The delay dragged with the mouse, the pitch with the keyboard.
        struct Seen {
            bool draggedWhileDown = false;
            int delay = 0, pitch = 0;
            float delayMs = 0, pitchFactor = 0;
        };
        Seen seen;
        GuiScript::call<Seen>(
            [this] {
                Seen s;
                QSlider* delay = window_->form().delaySlider;
                const QMetaObject::Connection watch = QObject::connect(
                    delay, &QSlider::valueChanged, [&s, delay] { s.draggedWhileDown |= delay->isSliderDown(); });
                drag(delay, 160);
                QObject::disconnect(watch);
                QSlider* pitch = window_->form().pitchSlider;
                for (int i = 0; i < 6; ++i)
                    QTest::keyClick(pitch, Qt::Key_Right);
                s.delay = delay->value();
                s.pitch = pitch->value();
                return s;
            },
            &seen);
        SCRIPT_CHECK(seen.draggedWhileDown, "the delay slider was not dragged");
        SCRIPT_CHECK(seen.delay > 100 && seen.delay <= 200, "the drag left the delay at " << seen.delay);
        SCRIPT_CHECK(seen.pitch == 30, "six steps right gave the pitch " << seen.pitch);
        results.delay = seen.delay;
        results.pitch = seen.pitch;

        const bool applied = GuiScript::waitUntil(
            [this] {
                EffectProcessor& p = window_->processor();
                return std::abs(p.delayMs() - float(results.delay)) < 0.5f
                       && std::abs(p.pitchFactor() - std::pow(2.0f, 0.3f)) < 1e-3f;
            },
            5000);
        SCRIPT_CHECK(applied, "the running chain did not take the new delay and pitch");
        shot("parameters");
        return true;
    }

    bool tray()
    {
        SCRIPT_CHECK(GuiScript::waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000),
                     "trayer gives no tray");
        // The title bar's minimise button (no window manager draws one here).
        GuiScript::run([this] { window_->showMinimized(); });
        const bool docked = GuiScript::waitUntil(
            [this] {
                const QRect where = window_->tray().icon().geometry();
                return window_->tray().inTray() && !window_->isVisible() && where.isValid() && where.top() < 40;
            },
            10000);
        SCRIPT_CHECK(docked, "the window did not go into the tray");
        SCRIPT_CHECK(mode() == Feedback, "the feedback stopped on the way into the tray");
        shot("tray-balloon");

        SCRIPT_CHECK(openTrayMenu(), "the tray icon's menu did not open");
        bool feedbackMenu = false;
        GuiScript::call<bool>(
            [this] {
                SystemTray& t = window_->tray();
                return !t.action(SystemTray::Start)->isEnabled() && t.action(SystemTray::Bypass)->isEnabled()
                       && t.action(SystemTray::Stop)->isEnabled() && t.action(SystemTray::Restore)->isEnabled();
            },
            &feedbackMenu);
        SCRIPT_CHECK(feedbackMenu, "the tray menu does not offer bypass and stop during feedback");
        shot("tray-menu");

        // "Sair" from the tray, then "Não": the application goes on in the tray.
        GuiScript::post([this] { chooseFromTrayMenu(SystemTray::Quit); });
        SCRIPT_CHECK(waitForMessageBox(QStringLiteral("Escolheu terminar o Tonvera Pro.")),
                     "quitting from the tray did not ask");
        shot("tray-quit-question");
        GuiScript::post([] { click(buttonWithText(modal<QMessageBox>(), QString::fromUtf8("Não"))); });
        GuiScript::pause(800);
        bool stillThere = false;
        GuiScript::call<bool>(
            [this] { return !modal<QDialog>() && window_->tray().inTray() && window_->engine().isRunning(); },
            &stillThere);
        SCRIPT_CHECK(!GuiScript::ended() && stillThere, "\"Não\" from the tray did not keep the application");

        SCRIPT_CHECK(openTrayMenu(), "the tray icon's menu did not open again");
        GuiScript::post([this] { chooseFromTrayMenu(SystemTray::Restore); });
        const bool back = GuiScript::waitUntil(
            [this] {
                return window_->isVisible() && !window_->tray().inTray() && !window_->tray().icon().isVisible()
                       && window_->plots().timeVisible() && window_->plots().spectrumVisible();
            },
            10000);
        SCRIPT_CHECK(back, "the restore entry did not bring the window back with its plots");
        SCRIPT_CHECK(mode() == Feedback, "the feedback did not survive the tray");
        shot("restored");
        return true;
    }

    // A right click on the icon in trayer, as a user opens it.
    bool openTrayMenu()
    {
        GuiScript::run([] {
            if (QWidget* icon = topLevelOfClass("QSystemTrayIconSys"))
                click(icon, Qt::RightButton);
        });
        return GuiScript::waitUntil([this] { return window_->tray().menu().isVisible(); }, 5000);
    }

    void chooseFromTrayMenu(SystemTray::Entry entry)
    {
        QMenu& menu = window_->tray().menu();
        click(&menu, Qt::LeftButton, menu.actionGeometry(window_->tray().action(entry)).center());
    }

    bool record()
    {
        GuiScript::post([this] { click(window_->widgets().recordButton); });
        SCRIPT_CHECK(GuiScript::waitUntil([] { return modal<QFileDialog>() != nullptr; }, kStepTimeoutMs),
                     "recording without a current file did not ask for a file");
        QString proposal;
        GuiScript::call<QString>([] { return modal<QFileDialog>()->selectedFiles().value(0); }, &proposal);
        const QFileInfo proposed(proposal);
        const QString folder = QDir(QDir::homePath()).filePath(QString::fromUtf8("Documents/Gravações Tonvera Pro"));
        SCRIPT_CHECK(proposed.absolutePath() == folder, "proposed in " << proposed.absolutePath().toStdString());
        const QString todays = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("_001.wav");
        SCRIPT_CHECK(proposed.fileName() == todays, "the proposed name is not today's first: "
                                                        << proposed.fileName().toStdString());
        shot("new-recording-dialog");

        GuiScript::post([] { click(acceptButton(modal<QFileDialog>())); });
        SCRIPT_CHECK(waitForMode(Recording), "the recording did not start");
        const Clock::time_point started = Clock::now();
        GuiScript::pause(1600);
        shot("recording");
        std::this_thread::sleep_until(started + std::chrono::milliseconds(4000));
        const Clock::time_point stopped = Clock::now();
        GuiScript::post([this] { click(window_->widgets().stopPlaybackButton); });
        SCRIPT_CHECK(waitForMode(Feedback), "the file panel's stop did not end the recording alone");
        bool stillRunning = false;
        GuiScript::call<bool>([this] { return window_->engine().isRunning(); }, &stillRunning);
        SCRIPT_CHECK(stillRunning, "the feedback that ran before the recording stopped with it");
        shot("recording-stopped");
        GuiScript::post([this] { click(window_->widgets().stopFeedbackButton); });
        SCRIPT_CHECK(waitForMode(Idle), "the feedback's stop did not end the feedback");

        results.recording = proposed.absoluteFilePath();
        recordedSeconds_ = secondsBetween(started, stopped);
        return true;
    }

    bool checkRecording()
    {
        const ParsedWav wav = readWav44(results.recording.toStdString());
        SCRIPT_CHECK(wav.ok, "the recording is not a WAV file");
        SCRIPT_CHECK(wav.formatTag == 1 && wav.channels == 1 && wav.sampleRate == kRate && wav.bitsPerSample == 16,
                     "not 16-bit mono PCM at " << kRate << " Hz");
        SCRIPT_CHECK(wav.dataSize == wav.fileSize - 44 && wav.riffSize == wav.fileSize - 8,
                     "the header's sizes do not match the file");
        const double seconds = double(wav.samples.size()) / kRate;
        SCRIPT_CHECK(std::abs(seconds - recordedSeconds_) < 0.6,
                     "recorded " << seconds << " s in a run of " << recordedSeconds_ << " s");
        return holdsTheRawVoice(wav.samples);
    }

    // The file holds what the voice said, sample for sample: not delayed, not
    // shifted, not scaled by the volume.
    bool holdsTheRawVoice(const std::vector<int16_t>& recorded)
    {
        const size_t length = speech_.size();
        const size_t window = 2048;
        // A stretch with speech in it, somewhere after the first second.
        size_t from = kRate;
        while (from + window < recorded.size()) {
            double energy = 0;
            for (size_t i = 0; i < window; ++i)
                energy += double(recorded[from + i]) * recorded[from + i];
            if (std::sqrt(energy / window) > 1000)
                break;
            from += window;
        }
        SCRIPT_CHECK(from + window < recorded.size(), "the recording holds no speech");

        auto spoken = [&](size_t i) { return double(speech_[i % length]) * 32768.0; };
        size_t offset = 0;
        double best = 1e300;
        for (size_t o = 0; o < length; ++o) {
            double difference = 0;
            for (size_t i = 0; i < window && difference < best; ++i)
                difference += std::abs(recorded[from + i] - spoken(o + i));
            if (difference < best) {
                best = difference;
                offset = o;
            }
        }
        // Lined up there, the whole file follows the voice (the voice loops).
        size_t matching = 0;
        const size_t start = (offset + length - from % length) % length;
        for (size_t i = 0; i < recorded.size(); ++i) {
            if (std::abs(recorded[i] - spoken(start + i)) <= 2.0)
                ++matching;
        }
        const double share = double(matching) / double(recorded.size());
        SCRIPT_CHECK(share > 0.98, "only " << share * 100 << " % of the file is the voice as it was spoken");
        return true;
    }

    bool openAndPlay()
    {
        GuiScript::post([this] { click(window_->widgets().openFileButton); });
        SCRIPT_CHECK(GuiScript::waitUntil([] { return modal<QFileDialog>() != nullptr; }, kStepTimeoutMs),
                     "the open dialog did not come");
        const QString name = QFileInfo(results.recording).fileName();
        QString folder;
        GuiScript::call<QString>(
            [name] {
                QFileDialog* dialog = modal<QFileDialog>();
                if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    QTest::keyClicks(edit, name);
                return dialog->directory().absolutePath();
            },
            &folder);
        SCRIPT_CHECK(folder == QFileInfo(results.recording).absolutePath(),
                     "the open dialog starts in " << folder.toStdString());
        shot("open-dialog");
        GuiScript::post([] { click(acceptButton(modal<QFileDialog>())); });
        const bool current = GuiScript::waitUntil(
            [this] { return !modal<QDialog>() && window_->files().currentFile() == results.recording; }, 10000);
        SCRIPT_CHECK(current, "the recording did not become the current file");

        GuiScript::post([this] { click(window_->widgets().playFileButton); });
        SCRIPT_CHECK(waitForMode(Playing), "the playback did not start");
        const Clock::time_point started = Clock::now();
        std::string error;
        ear_->record();
        SCRIPT_CHECK(listenToEngine(&error), error);
        GuiScript::pause(1500);
        shot("playing");

        const double fileSeconds = recordedSeconds_;
        SCRIPT_CHECK(waitForMode(Idle, int(fileSeconds * 1000) + 8000), "the playback did not end by itself");
        const double played = secondsBetween(started, Clock::now());
        ear_->stop();
        SCRIPT_CHECK(played > fileSeconds - 0.6 && played < fileSeconds + 2.0,
                     "a file of " << fileSeconds << " s played for " << played << " s");
        shot("playback-ended");

        // What the headphones got is the file.
        const std::vector<float> heard = ear_->channel(0);
        const ParsedWav wav = readWav44(results.recording.toStdString());
        const std::vector<float> file = toFloats(wav.samples);
        const size_t window = 4096;
        size_t from = size_t(kRate);
        while (from + window < heard.size() && tvtest::rms(heard.data() + from, window) < 0.01)
            from += window;
        SCRIPT_CHECK(from + window < heard.size(), "nothing was heard during the playback");
        const std::vector<float> piece(heard.begin() + long(from), heard.begin() + long(from + window));
        double peak = 0;
        tvtest::bestLag(piece, file, int(file.size() - window), window, &peak);
        SCRIPT_CHECK(peak > 0.95, "the playback does not sound like the file (correlation " << peak << ")");
        return true;
    }

    bool closeWithSim()
    {
        GuiScript::post([this] { click(window_->form().closeButton); });
        SCRIPT_CHECK(waitForMessageBox(QStringLiteral("Escolheu terminar o Tonvera Pro. Tem a certeza?")),
                     "closing did not ask");
        QStringList buttons;
        GuiScript::call<QStringList>(
            [] {
                QStringList texts;
                for (QAbstractButton* b : modal<QMessageBox>()->buttons())
                    texts << b->text();
                return texts;
            },
            &buttons);
        SCRIPT_CHECK(buttons.contains(QStringLiteral("Sim")) && buttons.contains(QString::fromUtf8("Não")),
                     "the closing question offers " << buttons.join(QStringLiteral(", ")).toStdString());
        shot("closing-question");
        voice_->close();
        ear_->close();
        GuiScript::post([] { click(buttonWithText(modal<QMessageBox>(), QStringLiteral("Sim"))); });
        for (int i = 0; i < 500 && !GuiScript::ended(); ++i)
            GuiScript::pause(20);
        SCRIPT_CHECK(GuiScript::ended(), "\"Sim\" did not end the application");
        return true;
    }

    const std::vector<float> speech_;
    const int applicationCount_;
    double recordedSeconds_ = 0;
    std::unique_ptr<tvtest::JackTestPlayer> voice_;
    std::unique_ptr<tvtest::JackTestRecorder> ear_;
};

// The language choice from a running application: the question, "Yes", and
// the entry loop builds everything again in English (no second question),
// reading the same settings; a plain close then ends the process.
class LanguageSession : public Script {
public:
    LanguageSession(std::string artifacts, int applicationCount)
        : Script(std::move(artifacts))
        , applicationCount_(applicationCount)
    {
    }

    int englishDelay = 0;
    QString englishRecordings;

private:
    bool steps() override
    {
        SCRIPT_CHECK(findWindow(applicationCount_), "no window");
        SCRIPT_CHECK(waitForMode(Idle), "the stored devices were not usable");
        int language = 0;
        GuiScript::call<int>([this] { return window_->language(); }, &language);
        SCRIPT_CHECK(language == QLocale::Portuguese, "the first pass is not Portuguese");
        shot("portuguese");

        // The footer's language menu, "English".
        GuiScript::post([this] { window_->languageChoice().englishAction()->trigger(); });
        SCRIPT_CHECK(waitForMessageBox(QStringLiteral("This operation will restart Tonvera Pro.\nConfirm?")),
                     "the language choice did not ask");
        QString title;
        GuiScript::call<QString>([] { return modal<QMessageBox>()->windowTitle(); }, &title);
        SCRIPT_CHECK(title == QString::fromUtf8("Tonvera Pro Modificação de linguagem"),
                     "the question's title is " << title.toStdString());
        shot("language-question");
        // One question is enough: "Yes" closes without asking again.
        answer(QStringLiteral("Yes"));

        // A new application object and a new window, in English.
        SCRIPT_CHECK(findWindow(applicationCount_ + 1), "the application was not built again");
        SCRIPT_CHECK(waitForMode(Idle), "the second pass has no usable devices");
        GuiScript::call<int>([this] { return window_->language(); }, &language);
        SCRIPT_CHECK(language == QLocale::English, "the second pass is not English");
        GuiScript::call<int>([this] { return window_->form().delaySlider->value(); }, &englishDelay);
        GuiScript::call<QString>([this] { return window_->settings().recordingsFolder(); }, &englishRecordings);
        shot("english");

        QString exitText;
        GuiScript::call<QString>([this] { return window_->form().closeButton->text(); }, &exitText);
        SCRIPT_CHECK(exitText == QStringLiteral("Exit"), "the exit button reads " << exitText.toStdString());

        // The closing question, now in English.
        GuiScript::post([this] { click(window_->form().closeButton); });
        SCRIPT_CHECK(waitForMessageBox(QStringLiteral("You chose to exit Tonvera Pro.")), "no English closing question");
        shot("english-closing-question");
        answer(QStringLiteral("Yes"));
        for (int i = 0; i < 500 && !GuiScript::ended(); ++i)
            GuiScript::pause(20);
        SCRIPT_CHECK(GuiScript::ended(), "\"Sim\" did not end the second pass");
        return true;
    }

    const int applicationCount_;
};

// A home of its own (no settings, no documents, no desktop), a private X
// server with a tray, and a private JACK server.
class UserSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        makePrivateHome();
        apptest::TrayDisplay::Options screen;
        screen.width = 1280;
        screen.height = 1200;
        display_ = std::make_unique<apptest::TrayDisplay>(screen);
        std::string error;
        ASSERT_TRUE(display_->start(&error)) << error;

        tvtest::JackTestServer::Options jack;
        jack.rate = kRate;
        jack.period = kPeriod;
        server_ = std::make_unique<tvtest::JackTestServer>(jack);
        ASSERT_TRUE(server_->start(&error)) << error;
        GuiScript::installStartupHook();
    }

    void TearDown() override
    {
        server_.reset();
        display_.reset();
        QDir(QString::fromStdString(home_)).removeRecursively();
    }

    // Runs the program's entry function with the script beside it; returns
    // its exit status once both have ended.
    int runApplication(Script& script, bool* scriptDone)
    {
        std::thread driver([&] { *scriptDone = script.run(); });
        static char program[] = "tonvera-pro";
        static char* argv[] = {program, nullptr};
        int argc = 1;
        const int status = runApplicationLoop(argc, argv);
        driver.join();
        return status;
    }

    // A folder for one session's pictures, emptied of an earlier run's.
    static std::string artifactsFor(const std::string& sub)
    {
        const QString folder = QStringLiteral(TV_ARTIFACT_DIR) + QString::fromStdString(sub);
        QDir().mkpath(folder);
        QDir pictures(folder, QStringLiteral("*.png"), QDir::Name, QDir::Files);
        for (const QString& old : pictures.entryList())
            pictures.remove(old);
        return folder.toStdString();
    }

    QString settingsFile() const
    {
        return QString::fromStdString(home_) + QStringLiteral("/.config/Quillon Research/Tonvera Pro/Config.ini");
    }

    AppSettings::Locations locations() const
    {
        AppSettings::Locations where;
        where.iniFile = settingsFile();
        where.documentsFolder = QString::fromStdString(home_) + QStringLiteral("/Documents");
        return where;
    }

    std::string home_;

private:
    void makePrivateHome()
    {
        char pattern[] = "/tmp/tv-session-XXXXXX";
        home_ = mkdtemp(pattern);
        for (const char* sub : {"/.config", "/.local", "/.local/share", "/.cache", "/run"})
            mkdir((home_ + sub).c_str(), 0700);
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home_ + "/.local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home_ + "/.cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (home_ + "/run").c_str(), 1);
        // The user of these sessions has a Portuguese desktop, so a first run
        // comes up in Portuguese.
        setenv("LANG", "pt_PT.UTF-8", 1);
        setenv("LANGUAGE", "pt_PT", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        for (const char* desktop : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "DBUS_SESSION_BUS_ADDRESS",
                                    "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE"})
            unsetenv(desktop);
    }

    std::unique_ptr<apptest::TrayDisplay> display_;
    std::unique_ptr<tvtest::JackTestServer> server_;
};

TEST_F(UserSessionTest, FirstRunFeedbackTrayRecordingPlaybackAndClose)
{
    std::vector<float> speech;
    std::string error;
    ASSERT_TRUE(makeSpeech(home_, "Bom dia. Hoje vamos ler devagar, com calma, uma frase de cada vez.", kRate,
                           &speech, &error))
        << error;
    ASSERT_GT(speech.size(), size_t(kRate)) << "at least a second of speech";

    const std::string artifacts = artifactsFor("");
    Session session(artifacts, speech, GuiScript::applicationCount() + 1);
    bool scriptDone = false;
    EXPECT_EQ(runApplication(session, &scriptDone), 0);
    ASSERT_TRUE(scriptDone) << "see the failures above and " << artifacts;

    // The settings file, as written by the close.
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << settingsFile().toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    for (const QString& line :
         {QStringLiteral("delayValue=%1").arg(session.results.delay),
          QStringLiteral("pitchValue=%1").arg(session.results.pitch), QStringLiteral("volumnValue=50"),
          QStringLiteral("algorithm=0"), QStringLiteral("firstExecution=false"), QStringLiteral("fileVis=true"),
          QStringLiteral("timeVis=true"), QStringLiteral("specVis=true"), QStringLiteral("PlayBackDeviceName=system"),
          QStringLiteral("RecordDeviceName=system"), QStringLiteral("SampleRate=%1").arg(kRate)})
        EXPECT_TRUE(text.contains(line + QLatin1Char('\n'))) << "no line " << line.toStdString() << " in\n"
                                                             << text.toStdString();
    AppSettings stored(locations());
    EXPECT_TRUE(stored.read());
    EXPECT_EQ(stored.recentFilePath, session.results.recording) << "the file last played";
    EXPECT_EQ(AppSettings::apiNameFor(stored.apiNumber), QStringLiteral("UNIX_JACK"));
}

TEST_F(UserSessionTest, ChoosingEnglishBuildsTheApplicationAgainAfterOneQuestion)
{
    {
        // Devices confirmed in an earlier run.
        AppSettings earlier(locations());
        earlier.read();
        earlier.setApiNumber(3);  // JACK
        earlier.inputDeviceName = earlier.outputDeviceName = QStringLiteral("system");
        earlier.inputDeviceId = earlier.outputDeviceId = 0;
        earlier.inputChannels = 1;
        earlier.outputChannels = 2;
        earlier.sampleRate = kRate;
        earlier.bufferSize = kPeriod;
        earlier.delayValue = 90;
        earlier.firstExecution = false;
        ASSERT_TRUE(earlier.write());
    }

    const std::string artifacts = artifactsFor("/language");
    LanguageSession session(artifacts, GuiScript::applicationCount() + 1);
    bool scriptDone = false;
    EXPECT_EQ(runApplication(session, &scriptDone), 0);
    ASSERT_TRUE(scriptDone) << "see the failures above and " << artifacts;

    EXPECT_EQ(session.englishDelay, 90) << "the second pass read the settings the first one saved";
    EXPECT_TRUE(session.englishRecordings.endsWith(QString::fromUtf8("Gravações Tonvera Pro")))
        << "one recordings folder in every language: " << session.englishRecordings.toStdString();
}

} // namespace
