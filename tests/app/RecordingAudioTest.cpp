// Recording and playback from the window, on the real engine and a private
// JACK dummy server: a recording to the proposed name that counts down and
// stops by itself while the feedback goes on (still shifted, the take as long
// as the limit, its notes beside it), a recording that joins a running
// feedback, keeps the raw voice and stops alone, the next take's name
// proposed at once, the overwrite question's answers, the last file restored
// at start-up, a playback that runs to the end of its file, the 99:00 limit,
// and recordings the engine refuses.
#include "JackWindowTest.h"
#include "ActionButton.h"
#include "AudioEngine.h"
#include "EffectProcessor.h"
#include "WindowEvent.h"
#include "FileDialogs.h"
#include "FilePanel.h"
#include "JackTestPlayer.h"
#include "JackTestRecorder.h"
#include "MainWindow.h"
#include "RecordingName.h"
#include "RecordingStatus.h"
#include "SignalAnalysis.h"
#include "TakeNotes.h"
#include "TestWavFiles.h"
#include "WindowWidgets.h"
#include "ui_guiApp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <deque>
#include <fstream>

#include <gtest/gtest.h>

namespace {

const QStringList kOverwriteButtons{QStringLiteral("Escrever por cima"),
                                    QStringLiteral("Especificar novo ficheiro"),
                                    QStringLiteral("Cancelar")};
// The values are positions in kOverwriteButtons, so both lists must keep the same order. A test
// writes one of them to choice before the click that raises the question.
enum { OverwriteAnswer = 0, SpecifyNewFileAnswer = 1, CancelAnswer = 2 };

// What the panel showed after one tick of its clock.
struct TickSeen {
    // Holds an ActionButton state as a plain number, to be compared with ActionButton::Enabled and
    // ActionButton::Active.
    int recordButton;
    int minutes;
    int seconds;
};

// Records and plays through the window's buttons and then checks the files left on disk. A
// JackTestPlayer can speak into the engine's input and a JackTestRecorder can listen to its
// output, both over the private JACK server. Dialogs and questions are answered from answers and
// choice, and each test's files live in a folder of its own.
class RecordingAudioTest : public apptest::JackWindowTest, public apptest::FileAnswers {
protected:
    // Cancel is the reply unless a test sets another, so a question nobody expected leaves the
    // file alone and shows up as a recording that did not start.
    RecordingAudioTest() : FileAnswers(CancelAnswer) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(JackWindowTest::SetUp());
        folder = makeTempFolder("window-rec");
        // With an empty folder, file("take.wav") would become /take.wav in the root of the file
        // system.
        ASSERT_FALSE(folder.empty());
        installAnswers();
    }

    void TearDown() override
    {
        // Only tests that call speakIntoTheInput() have a player, hence the check. It is closed
        // before the engine whose input it feeds is stopped.
        if (player)
            player->close();
        stopFeedback();
        ui.window.reset();
        removeAnswers();
        // The folder goes last, when no window is left that could still have a file in it open.
        removeTree(folder);
    }

    MainWindow& openWithJack(std::function<void(AppSettings&)> tweak = {})
    {
        // This version hides the base's to add the check for Idle, so the qualified name is needed
        // to reach the base instead of calling itself.
        MainWindow& window = JackWindowTest::openWithJack(std::move(tweak));
        EXPECT_EQ(window.mode(), Idle);
        return window;
    }

    QString file(const char* name) const { return QString::fromStdString(folder) + QLatin1Char('/') + name; }
    MainWindow& window() { return *ui.window; }
    WindowWidgets& widgets() { return ui.window->widgets(); }
    FilePanel& panel() { return ui.window->files(); }

    bool waitForMode(int mode, int timeoutMs = 5000)
    {
        return apptest::waitFor([&] { return ui.window->mode() == mode; }, timeoutMs);
    }

    void click(ActionButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        apptest::settle();
    }

    // Logs what the panel shows after every tick of its clock.
    void watchTicks()
    {
        // The handler stands in for the window's own, so it must call tickEvent() itself or the
        // clock would stand still. What is logged is therefore the look after the tick, and the
        // first entry belongs to the first tick. The window has to be open already.
        window().dispatch().on(WindowEventKind::Tick, [this] {
            panel().tickEvent();
            Ui::guiAppClass& form = window().form();
            ticks.push_back({widgets().recordButton->state(), form.minutesLCD->intValue(), form.secondsLCD->intValue()});
        });
    }

    // Plays signal, over and over, into the engine's input.
    void speakIntoTheInput(std::vector<float> signal)
    {
        // With no channels and no frames to record, this client serves only to look up port names.
        tvtest::JackTestRecorder probe(0, 0, "tv-probe");
        ASSERT_TRUE(probe.open());
        // The engine's input ports are found by their name, and they exist only while it has a
        // stream open. Callers therefore start the feedback first.
        const auto inputs = probe.findPorts("^RtApiJack[^:]*:inport [0-9]+$");
        ASSERT_FALSE(inputs.empty());
        // The player is a member, so the looped signal goes on after this function returns and
        // until TearDown() closes it.
        player = std::make_unique<tvtest::JackTestPlayer>(std::move(signal), true);
        ASSERT_TRUE(player->open());
        ASSERT_TRUE(player->connect(player->outputPortNames()[0], inputs[0]));
        player->play();
    }

    // Listens to the engine's first output channel for a second.
    std::vector<float> listenToTheOutput()
    {
        // One channel and kRate frames, which is one second of sound.
        tvtest::JackTestRecorder ear(1, kRate, "tv-ear");
        EXPECT_TRUE(ear.open());
        const auto outputs = ear.findPorts("^RtApiJack[^:]*:outport [0-9]+$");
        EXPECT_FALSE(outputs.empty());
        // EXPECT_FALSE reports an empty list but does not stop, so this return keeps outputs[0]
        // from being read when there is no port.
        if (outputs.empty())
            return {};
        EXPECT_TRUE(ear.connect(outputs[0], ear.inputPortNames()[0]));
        ear.record();
        EXPECT_TRUE(ear.waitForFrames(kRate, 5000));
        std::vector<float> heard = ear.channel(0);
        ear.close();
        return heard;
    }

    QString recordingsFolder() { return QDir::fromNativeSeparators(window().settings().recordingsFolder()); }
    QString todaysTake(int take)
    {
        // The take number is padded to three digits, so take 1 ends in _001.wav and take 12 in
        // _012.wav, after the stamp of the current day.
        return QDir(recordingsFolder())
            .filePath(recordingDayStamp(QDate::currentDate()) + QStringLiteral("_%1.wav").arg(take, 3, 10, QChar('0')));
    }

    static void expectRecordingHeader(const ParsedWav& w)
    {
        // The other fields mean nothing if the file could not be parsed, so the checks stop here
        // in that case.
        ASSERT_TRUE(w.ok);
        EXPECT_EQ(w.formatTag, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.sampleRate, kRate);
        EXPECT_EQ(w.bitsPerSample, 16);
        // The header takes 44 bytes and the samples all the rest, so the size in the header must
        // have been filled in when the take ended. For 48000 samples of 16 bits that is 96000
        // bytes of data in a file of 96044.
        EXPECT_EQ((long long)w.dataSize, w.fileSize - 44);
    }

    std::string folder;
    std::vector<TickSeen> ticks;
    std::unique_ptr<tvtest::JackTestPlayer> player;
};

TEST_F(RecordingAudioTest, ARecordingToTheProposedNameCountsDownBlinksAndStopsByItself)
{
    openWithJack();
    // Three seconds keep the test short and lie below the ten seconds under which the button
    // blinks.
    window().settings().recordingLimitSeconds = 3;
    // Installed before the recording starts, so that the first tick is logged too.
    watchTicks();
    const QString expected = todaysTake(1);

    // The answer "=" accepts the name the dialog proposes, as the checks of the proposal and the
    // current file below confirm.
    answers = {QStringLiteral("=")};
    click(widgets().recordButton);

    ASSERT_EQ(dialogs.size(), 1u) << "without a current file the new-recording dialog comes first";
    EXPECT_EQ(dialogs[0].proposal, QDir::toNativeSeparators(expected));
    EXPECT_TRUE(questions.empty()) << "a file just chosen is recorded without the overwrite question";
    ASSERT_EQ(window().mode(), Recording) << ui.prompts.texts().join("; ").toStdString();
    EXPECT_TRUE(window().engine().isRecording());
    EXPECT_EQ(panel().currentFile(), expected);
    EXPECT_EQ(window().form().fileEdit->toolTip(), QDir::toNativeSeparators(expected));
    EXPECT_EQ(window().form().minutesLCD->intValue(), 0);
    EXPECT_EQ(window().form().secondsLCD->intValue(), 3);
    EXPECT_FALSE(window().form().dummyLCD->isHidden()) << "0:03 shows its leading zero";
    EXPECT_TRUE(window().tickTimer().isActive());
    // Two ticks make one second, so the limit of 3 s is used up at the sixth tick.
    EXPECT_EQ(window().tickTimer().interval(), 500);

    ASSERT_TRUE(waitForMode(Feedback, 8000)) << "the recording time is used up; the feedback goes on";
    EXPECT_TRUE(window().engine().isRunning());
    EXPECT_FALSE(window().engine().isRecording());
    EXPECT_FALSE(window().tickTimer().isActive());
    EXPECT_EQ(panel().recordingStatus().text(), QStringLiteral("Tempo esgotado"));
    EXPECT_TRUE(ui.prompts.shown.empty()) << ui.prompts.texts().join("; ").toStdString();

    // Six ticks: the button blinks all along (under ten seconds left), the
    // last second stays latched, and the display keeps 0:01 at the end. The
    // sixth tick ends the take inside the running feedback, and the button is
    // at once ready for the next one.
    ASSERT_EQ(ticks.size(), 6u);
    const int E = ActionButton::Enabled, A = ActionButton::Active;
    // The look alternates up to the fourth tick. The fifth would be Enabled again but stays
    // Active, which is the latched last second, and the sixth is already the ready state after the
    // take.
    const std::vector<int> looks{E, A, E, A, A, E};
    // The seconds change on each second tick: 3 becomes 2 at tick 2 and 1 at tick 4. At tick 6 it
    // would be 0, but the display keeps 1.
    const std::vector<int> shown{3, 2, 2, 1, 1, 1};
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].recordButton, looks[i]) << "tick " << i + 1;
        EXPECT_EQ(ticks[i].seconds, shown[i]) << "tick " << i + 1;
        EXPECT_EQ(ticks[i].minutes, 0);
    }
    EXPECT_EQ(widgets().recordButton->state(), ActionButton::Enabled);

    const ParsedWav w = readWav44(expected.toStdString());
    expectRecordingHeader(w);
    // The take has one channel, so its samples divided by the rate give seconds.
    const double seconds = double(w.samples.size()) / kRate;
    EXPECT_GT(seconds, 2.5) << "about the recording time";
    EXPECT_LT(seconds, 5.0) << "about the recording time";
    EXPECT_FALSE(panel().chosenForRecording()) << "the next take gets a name of its own";
}

// A client reading a passage keeps the altered feedback when the recording
// time runs out: only the take ends, as long as the limit, with its notes.
TEST_F(RecordingAudioTest, WhenTheRecordingTimeRunsOutTheShiftedFeedbackGoesOn)
{
    openWithJack();
    window().settings().recordingLimitSeconds = 3;
    click(widgets().startFeedbackButton);
    ASSERT_TRUE(waitForMode(Feedback));
    window().form().pitchSlider->setValue(100);  // an octave up
    window().form().delaySlider->setValue(120);
    window().form().volumeSlider->setValue(80);
    apptest::settle();
    // One second of 200 Hz holds 200 whole periods, so the loop joins end to start without a jump
    // that would disturb the pitch measured later.
    speakIntoTheInput(tvtest::harmonicTone(kRate, 200.0, 1.0, 6, 0.5f));

    answers = {QStringLiteral("=")};
    click(widgets().recordButton);
    ASSERT_EQ(window().mode(), Recording) << ui.prompts.texts().join("; ").toStdString();
    const QString take = panel().currentFile();
    EXPECT_EQ(take, todaysTake(1));
    // The feedback's own controls stay live while it records.
    EXPECT_EQ(widgets().stopFeedbackButton->state(), ActionButton::Enabled);
    EXPECT_TRUE(window().form().delaySlider->isEnabled());
    EXPECT_TRUE(window().form().pitchSlider->isEnabled());
    EXPECT_TRUE(window().form().volumeSlider->isEnabled());
    EXPECT_TRUE(window().form().realDelayLabel->isEnabled());
    EXPECT_TRUE(window().form().realDelayLabel->text().contains(QStringLiteral("ms")));

    // After 1.3 s the status should read 0:01. The check below also accepts 0:02 for a slow
    // machine, and the limit of 3 s is still ahead.
    apptest::waitFor([] { return false; }, 1300);
    ASSERT_TRUE(panel().recordingStatus().isShown()) << "the take's time and size so far";
    const QString live = panel().recordingStatus().text();
    EXPECT_TRUE(live.startsWith(QStringLiteral("0:01 · ")) || live.startsWith(QStringLiteral("0:02 · ")))
        << live.toStdString();
    EXPECT_TRUE(live.endsWith(QStringLiteral("kB"))) << live.toStdString();

    ASSERT_TRUE(waitForMode(Feedback, 8000)) << "the recording time is used up";
    EXPECT_TRUE(window().engine().isRunning()) << "the feedback goes on";
    EXPECT_FALSE(window().engine().isRecording());
    EXPECT_EQ(panel().recordingStatus().text(), QStringLiteral("Tempo esgotado"));
    // The tooltip names the limit that ended the take, here 0:03.
    EXPECT_TRUE(panel().recordingStatus().toolTip().contains(QStringLiteral("(0:03)")))
        << panel().recordingStatus().toolTip().toStdString();
    EXPECT_TRUE(ui.prompts.shown.empty()) << ui.prompts.texts().join("; ").toStdString();

    // Listened to only after the take has ended, so it shows that the shifted voice outlives the
    // recording.
    const std::vector<float> heard = listenToTheOutput();
    ASSERT_GE(heard.size(), size_t(kRate));
    // A stretch of 8192 samples around the middle, away from both ends. The size check above keeps
    // the start of it inside the buffer.
    const float* steady = heard.data() + heard.size() / 2 - 4096;
    // A shift of 100 percent doubles 200 Hz to 400 Hz. The search range of 80 to 800 Hz holds
    // both, so an unshifted voice would be measured as 200 and fail.
    EXPECT_NEAR(tvtest::fundamentalHz(steady, 8192, kRate, 80.0, 800.0), 400.0, 8.0)
        << "the ear still gets the voice an octave up";
    // A pitch alone could be found in a very faint signal, so the level is checked as well.
    EXPECT_GT(tvtest::rms(steady, 8192), 0.05);

    const ParsedWav w = readWav44(take.toStdString());
    expectRecordingHeader(w);
    const double seconds = double(w.samples.size()) / kRate;
    EXPECT_GT(seconds, 2.7) << "the limit's three seconds";
    EXPECT_LT(seconds, 3.6) << "the limit's three seconds";
    const std::vector<float> recorded = toFloats(w.samples);
    // The same measurement as on the output, but in the file the pitch must be the 200 Hz that was
    // spoken.
    EXPECT_NEAR(tvtest::fundamentalHz(recorded.data() + recorded.size() / 2 - 4096, 8192, kRate, 80.0, 800.0), 200.0,
                4.0)
        << "the take holds the raw voice";

    // Other programs read the take as they read any WAV file.
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    // This check runs only where sox is installed; without it the rest of the test still counts.
    if (!sox.isEmpty()) {
        QProcess info;
        // These options make sox print the number of samples, which for one channel equals the
        // number read from the file here.
        info.start(sox, {QStringLiteral("--i"), QStringLiteral("-s"), take});
        ASSERT_TRUE(info.waitForFinished(10000));
        EXPECT_EQ(info.exitCode(), 0) << info.readAllStandardError().toStdString();
        EXPECT_EQ(info.readAllStandardOutput().trimmed().toLongLong(), (long long)w.samples.size());
    }

    // What the client heard while the take was made.
    QFile notesFile(takeNotesPath(take));
    ASSERT_TRUE(notesFile.open(QIODevice::ReadOnly)) << notesFile.fileName().toStdString();
    // The notes share the take's base name, so a take ending in _001.wav has its notes in a file
    // ending in _001.json.
    EXPECT_EQ(QFileInfo(notesFile.fileName()).fileName(), QFileInfo(take).completeBaseName() + QStringLiteral(".json"));
    const QJsonObject notes = QJsonDocument::fromJson(notesFile.readAll()).object();
    EXPECT_EQ(notes.value(QStringLiteral("recording")).toString(), QFileInfo(take).fileName());
    EXPECT_TRUE(notes.value(QStringLiteral("date")).toString().startsWith(QDate::currentDate().toString(Qt::ISODate)));
    EXPECT_EQ(notes.value(QStringLiteral("delay_ms")).toInt(), 120);
    EXPECT_EQ(notes.value(QStringLiteral("pitch_percent")).toInt(), 100);
    EXPECT_EQ(notes.value(QStringLiteral("volume_percent")).toInt(), 80);
    EXPECT_EQ(notes.value(QStringLiteral("algorithm")).toString(), QStringLiteral("time"));
    EXPECT_FALSE(notes.value(QStringLiteral("bypass")).toBool());
    EXPECT_EQ(notes.value(QStringLiteral("sample_rate_hz")).toInt(), kRate);
    // The tolerance leaves room for a value rounded to one decimal, which can be off by 0.05.
    EXPECT_NEAR(notes.value(QStringLiteral("ear_delay_ms")).toDouble(), window().engine().totalLatencyMs(), 0.06)
        << "the delay the ear got, as the window showed it";
    // Compared with the setting in force rather than a fixed value, so the test holds whichever
    // way it is set.
    EXPECT_EQ(notes.value(QStringLiteral("compensated_delay")).toBool(), window().settings().compensatedDelay);
    // Room for a length rounded to two decimals, which can be off by 0.005 s.
    EXPECT_NEAR(notes.value(QStringLiteral("duration_s")).toDouble(), seconds, 0.006) << "the take's own length";
    // The key is left out altogether when nothing changed, rather than written as false.
    EXPECT_FALSE(notes.contains(QStringLiteral("changed_during_take"))) << "nothing was changed during the take";
}

static QJsonObject readNotes(const QString& take)
{
    // If the notes cannot be opened, the failure is reported here and the result is an empty
    // object, whose values read as 0, false or empty text.
    QFile file(takeNotesPath(take));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A session of several takes: each stop ends the take, the feedback goes on,
// and the next record proposes the next name at once (one dialog, no question).
TEST_F(RecordingAudioTest, EveryTakeAfterTheFirstIsProposedTheNextNameAtOnce)
{
    openWithJack();
    click(widgets().startFeedbackButton);
    ASSERT_TRUE(waitForMode(Feedback));
    for (int take = 1; take <= 3; ++take) {
        // Each take opens one dialog, so each pass puts in one answer that accepts the proposed
        // name.
        answers = {QStringLiteral("=")};
        click(widgets().recordButton);
        ASSERT_EQ(window().mode(), Recording) << "take " << take;
        // The list of dialogs grows over the whole test, so a size equal to the take number means
        // exactly one dialog per take.
        ASSERT_EQ(dialogs.size(), size_t(take));
        EXPECT_EQ(dialogs.back().kind, FileDialogs::Kind::Save);
        // The proposals run _001, _002, _003, each one past the take just made.
        EXPECT_EQ(dialogs.back().proposal, QDir::toNativeSeparators(todaysTake(take)));
        EXPECT_EQ(panel().currentFile(), todaysTake(take));
        apptest::waitFor([] { return false; }, 300);
        if (take == 2) {
            // The therapist moves the delay during the second take.
            window().form().delaySlider->setValue(150);
            // Setting the slider's value from code sends no release of the slider, so the delay is
            // committed by hand.
            window().commitDelay();
            apptest::settle();
        }
        click(widgets().stopPlaybackButton);
        // Stopping a take returns to the mode it was started from. A take started from Idle ends
        // in Idle instead, as the overwrite test shows.
        EXPECT_EQ(window().mode(), Feedback) << "the feedback was running before the take";
        EXPECT_TRUE(window().engine().isRunning());
        EXPECT_FALSE(window().engine().isRecording());
        expectRecordingHeader(readWav44(todaysTake(take).toStdString()));
        const QJsonObject notes = readNotes(todaysTake(take));
        EXPECT_GT(notes.value(QStringLiteral("duration_s")).toDouble(), 0.2) << take;
        // In takes 1 and 3 the key is missing, and a missing value reads as false, so one
        // comparison serves all three takes.
        EXPECT_EQ(notes.value(QStringLiteral("changed_during_take")).toBool(), take == 2) << take;
        if (take == 2) {
            // The main values describe the start of the take, and those at its end stand apart
            // under at_end. Moving the delay must therefore leave delay_ms as it was and put 150
            // only there.
            EXPECT_NE(notes.value(QStringLiteral("delay_ms")).toInt(), 150) << "as the take began";
            EXPECT_EQ(notes.value(QStringLiteral("at_end")).toObject().value(QStringLiteral("delay_ms")).toInt(), 150);
        }
    }
    EXPECT_TRUE(questions.empty()) << "no overwrite question between takes";
    EXPECT_TRUE(ui.prompts.shown.empty()) << ui.prompts.texts().join("; ").toStdString();
}

TEST_F(RecordingAudioTest, ARecordingJoinsTheRunningFeedbackAndHoldsTheRawVoice)
{
    openWithJack();
    click(widgets().startFeedbackButton);
    ASSERT_TRUE(waitForMode(Feedback));
    // Everything that shapes what the ear gets; none of it reaches the file.
    window().form().pitchSlider->setValue(100);
    window().form().delaySlider->setValue(200);
    window().form().volumeSlider->setValue(30);
    apptest::settle();
    // Kept in a variable because its level is the reference for the take's level at the end.
    const std::vector<float> voice = tvtest::harmonicTone(kRate, 200.0, 1.0, 6, 0.5f);
    speakIntoTheInput(voice);

    const QString take = file("take.wav");
    answers = {take};
    // Choosing a file during the feedback must not disturb it, and a name just chosen is recorded
    // to without a question.
    click(widgets().newFileButton);
    ASSERT_EQ(panel().currentFile(), take);
    EXPECT_EQ(window().mode(), Feedback);
    click(widgets().recordButton);
    ASSERT_EQ(window().mode(), Recording);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(window().form().secondsLCD->intValue(), 30) << "the stored recording time, 0:30";

    // One and a half seconds, so that the take is sure to be longer than the kRate samples
    // demanded below.
    apptest::waitFor([] { return false; }, 1500);
    EXPECT_EQ(widgets().stopFeedbackButton->state(), ActionButton::Enabled) << "the feedback can be stopped";
    click(widgets().stopPlaybackButton);
    EXPECT_EQ(window().mode(), Feedback);
    EXPECT_TRUE(window().engine().isRunning()) << "stopping the recording leaves the feedback running";
    EXPECT_FALSE(window().engine().isRecording());
    EXPECT_FALSE(panel().recordingStatus().isShown());
    EXPECT_TRUE(ui.prompts.shown.empty()) << ui.prompts.texts().join("; ").toStdString();

    const ParsedWav w = readWav44(take.toStdString());
    expectRecordingHeader(w);
    const std::vector<float> recorded = toFloats(w.samples);
    // More than a second of samples, which also keeps the stretch cut from the middle inside the
    // buffer.
    ASSERT_GT(recorded.size(), size_t(kRate));
    // A steady stretch from the middle of the take.
    const float* middle = recorded.data() + recorded.size() / 2 - 4096;
    EXPECT_NEAR(tvtest::fundamentalHz(middle, 8192, kRate, 80.0, 800.0), 200.0, 4.0)
        << "the voice as spoken, not an octave up";
    // The take's level over the level of the signal played. A raw take gives about 1.0, while the
    // volume of 30 percent, had it reached the file, would pull the ratio well below the tolerance
    // of 0.05.
    const double level = tvtest::rms(middle, 8192) / tvtest::rms(voice.data(), voice.size());
    EXPECT_NEAR(level, 1.0, 0.05) << "the voice's own level, not the headphone volume";
}

// A session without the mouse: Space starts the feedback, R records into it,
// Esc ends both, Space starts and stops again; Tab reaches the buttons.
TEST_F(RecordingAudioTest, AKeyboardAloneRunsASession)
{
    openWithJack();
    window().activateWindow();
    // Key presses go to the application's focus widget, which is null while no window is active,
    // so the window is made active first.
    QApplication::setActiveWindow(&window());
    // The session starts from a slider, so Space has to start the feedback even when the focus is
    // not on a button.
    QWidget* focus = window().form().volumeSlider;
    focus->setFocus(Qt::TabFocusReason);
    const auto press = [&](int key) {
        // The receiver is looked up again at each press, because the focus can move between keys,
        // as it does with a real keyboard.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        apptest::settle();
    };

    press(Qt::Key_Space);
    ASSERT_TRUE(waitForMode(Feedback));
    EXPECT_TRUE(window().engine().isRunning());
    // The engine has its input port only now that the feedback runs, so the voice cannot be
    // connected any earlier.
    speakIntoTheInput(tvtest::harmonicTone(kRate, 200.0, 1.0, 6, 0.5f));

    const QString take = file("keys.wav");
    answers = {take};
    press(Qt::Key_R);
    ASSERT_TRUE(waitForMode(Recording));
    EXPECT_EQ(panel().currentFile(), take);
    apptest::waitFor([] { return false; }, 1200);

    press(Qt::Key_Escape);
    // Esc ends the take and the feedback together, unlike the stop button of a take, which leaves
    // the feedback running.
    ASSERT_TRUE(waitForMode(Idle));
    EXPECT_FALSE(window().engine().isRunning());
    const ParsedWav w = readWav44(take.toStdString());
    expectRecordingHeader(w);
    EXPECT_GT(w.samples.size(), size_t(kRate / 2)) << "about a second was recorded";

    press(Qt::Key_Space);
    ASSERT_TRUE(waitForMode(Feedback));
    // Tab from the volume box's slider reaches the stop button, and Space on it stops.
    QWidget* reached = nullptr;
    // Five Tabs at most, so that a focus chain without the button fails the check below instead of
    // looping for ever.
    for (int i = 0; i < 5 && reached != widgets().stopFeedbackButton; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached = QApplication::focusWidget();
    }
    ASSERT_EQ(reached, widgets().stopFeedbackButton);
    // The same key that started the feedback from the slider now acts on the focused stop button.
    press(Qt::Key_Space);
    ASSERT_TRUE(waitForMode(Idle));
    EXPECT_TRUE(ui.prompts.shown.empty()) << ui.prompts.texts().join("; ").toStdString();
}

TEST_F(RecordingAudioTest, TheOverwriteQuestionsAnswersOnARealRun)
{
    const QString played = file("played.wav");
    // A clear tone, so that what was in the file before can be told from what is recorded over it.
    ASSERT_TRUE(writeWav16(played.toStdString(), kRate, 1, tvtest::harmonicTone(kRate, 300.0, 1.0, 3, 0.5f)));
    openWithJack();
    answers = {played};
    click(widgets().openFileButton);
    ASSERT_EQ(panel().currentFile(), played);

    // "Escrever por cima": the file opened for playback is recorded over.
    choice = OverwriteAnswer;
    // The answer is set before this click, since the question comes up and is answered while the
    // click is being handled.
    click(widgets().recordButton);
    // Fatal, because the next line reads the first question.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].buttonTexts, kOverwriteButtons);
    ASSERT_EQ(window().mode(), Recording);
    apptest::waitFor([] { return false; }, 300);
    click(widgets().stopPlaybackButton);
    // This take was started from Idle with no feedback running, so its end stops the engine as
    // well.
    ASSERT_TRUE(waitForMode(Idle));
    const ParsedWav over = readWav44(played.toStdString());
    expectRecordingHeader(over);
    ASSERT_FALSE(over.samples.empty());
    // No player is connected in this test, so the input is silent. A level this low is possible
    // only if the old tone is gone.
    EXPECT_LT(tvtest::rms(toFloats(over.samples).data(), over.samples.size()), 0.01)
        << "the silent input replaced the tone";

    // The file now holds a take of this session: recording again proposes a
    // new name at once, and the take goes there, leaving the first alone.
    const QString other = file("other.wav");
    // With Cancel as the reply, a second question would keep the recording from starting, and the
    // mode check below would fail too.
    choice = CancelAnswer;
    answers = {other};
    click(widgets().recordButton);
    EXPECT_EQ(questions.size(), 1u) << "no second question";
    EXPECT_EQ(dialogs.back().kind, FileDialogs::Kind::Save);
    ASSERT_EQ(window().mode(), Recording);
    EXPECT_EQ(panel().currentFile(), other);
    apptest::waitFor([] { return false; }, 300);
    click(widgets().stopPlaybackButton);
    ASSERT_TRUE(waitForMode(Idle));
    expectRecordingHeader(readWav44(other.toStdString()));
    // The first take must still have the size it had before the second one was made.
    EXPECT_EQ(readWav44(played.toStdString()).fileSize, over.fileSize);
    EXPECT_TRUE(ui.prompts.shown.empty()) << ui.prompts.texts().join("; ").toStdString();
}

TEST_F(RecordingAudioTest, TheLastFileIsRestoredAtStartUpAndRecordingOverItAsks)
{
    const QString recent = file("recent.wav");
    ASSERT_TRUE(writeWav16(recent.toStdString(), kRate, 1, tvtest::harmonicTone(kRate, 300.0, 0.5, 3, 0.5f)));
    // The path is put into the settings before the window opens, since it is at start-up that the
    // last file is taken up.
    openWithJack([&](AppSettings& s) { s.recentFilePath = recent; });

    EXPECT_TRUE(ui.prompts.shown.empty()) << ui.prompts.texts().join("; ").toStdString();
    EXPECT_EQ(panel().currentFile(), recent);
    EXPECT_EQ(window().form().fileEdit->text(), QDir::toNativeSeparators(recent));
    // A restored file does not count as chosen for recording, and that is why the click below
    // brings up the question.
    EXPECT_FALSE(panel().chosenForRecording());

    choice = CancelAnswer;
    click(widgets().recordButton);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(window().mode(), Idle);
    // Cancelling comes before anything is started, so the engine must not have been left running.
    EXPECT_FALSE(window().engine().isRunning());
    EXPECT_EQ(widgets().recordButton->state(), ActionButton::Enabled);
}

TEST_F(RecordingAudioTest, ABrokenLastFileIsDroppedSilentlyAtStartUp)
{
    const QString recent = file("recent.wav");
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before the window reads it.
    std::ofstream(recent.toStdString(), std::ios::binary) << "RIFF but nothing a reader could use";
    openWithJack([&](AppSettings& s) { s.recentFilePath = recent; });

    EXPECT_TRUE(ui.prompts.shown.empty()) << ui.prompts.texts().join("; ").toStdString();
    EXPECT_FALSE(panel().hasCurrentFile());
    EXPECT_TRUE(window().form().fileEdit->text().isEmpty());
    // The engine must have let go of the file as well, not only the panel and its text field.
    EXPECT_TRUE(window().engine().playFileName().isEmpty());
}

TEST_F(RecordingAudioTest, APlaybackRunsToTheEndOfItsFileAndTheWindowReturnsToIdle)
{
    const QString song = file("song.wav");
    // At two ticks a second, 1.6 s give three ticks, so the two needed below are reached before
    // the file ends.
    ASSERT_TRUE(writeWav16(song.toStdString(), kRate, 1, tvtest::harmonicTone(kRate, 250.0, 1.6, 4, 0.5f)));
    openWithJack();
    watchTicks();
    answers = {song};
    click(widgets().openFileButton);
    ASSERT_EQ(panel().currentFile(), song);

    click(widgets().playFileButton);
    ASSERT_EQ(window().mode(), Playing) << ui.prompts.texts().join("; ").toStdString();
    EXPECT_TRUE(window().processor().passThrough()) << "the file is heard as it is";
    EXPECT_TRUE(window().tickTimer().isActive());
    EXPECT_EQ(widgets().playFileButton->state(), ActionButton::Active);

    ASSERT_TRUE(waitForMode(Idle, 6000)) << "the end of the file ends the run";
    EXPECT_FALSE(window().engine().isRunning());
    EXPECT_FALSE(window().tickTimer().isActive());
    EXPECT_EQ(widgets().playFileButton->state(), ActionButton::Enabled);
    EXPECT_EQ(panel().currentFile(), song);
    ASSERT_GE(ticks.size(), 2u);
    // The second tick comes after one second. A playback counts up from zero, whereas a recording
    // counts down from its limit.
    EXPECT_EQ(ticks[1].seconds, 1) << "the clock counted the playback up";
    EXPECT_TRUE(ui.prompts.shown.empty()) << ui.prompts.texts().join("; ").toStdString();
}

TEST_F(RecordingAudioTest, APlaybackStopsOneSecondAfterTheClockShowsNinetyNineMinutes)
{
    const QString longSong = file("long.wav");
    // Ten seconds of sound last well beyond the two seconds or so that the moved clock leaves, so
    // the file's end cannot be what stops the run.
    ASSERT_TRUE(writeWav16(longSong.toStdString(), kRate, 1, tvtest::harmonicTone(kRate, 250.0, 10.0, 4, 0.5f)));
    openWithJack();
    watchTicks();
    float furthest = 0.0f;
    // Keeps the largest fraction of the file reached. After about 2 s of 10 it should be near 0.2,
    // well under the bound checked below.
    QObject::connect(&window().engine(), &AudioEngine::playProgressChanged, &window(),
                     [&](float fraction) { furthest = std::max(furthest, fraction); });
    answers = {longSong};
    click(widgets().openFileButton);
    click(widgets().playFileButton);
    ASSERT_EQ(window().mode(), Playing);
    // A whole 99 minutes are not waited for: the clock is moved to 98:59.
    panel().clock().setSeconds(99 * 60 - 1);

    ASSERT_TRUE(waitForMode(Idle, 6000));
    EXPECT_FALSE(window().engine().isRunning());
    EXPECT_FALSE(window().tickTimer().isActive());
    EXPECT_LT(furthest, 0.8f) << "the clock, not the end of the file, ended the run";
    // At two ticks a second, the second tick turns 98:59 into 99:00, the third leaves it there,
    // and the fourth ends the run with 99:00 still shown.
    ASSERT_EQ(ticks.size(), 4u) << "99:00 stays one second, then the playback ends";
    EXPECT_EQ(ticks[1].minutes, 99);
    EXPECT_EQ(ticks[3].minutes, 99);
    EXPECT_EQ(ticks[3].seconds, 0);
    EXPECT_EQ(window().form().minutesLCD->intValue(), 0) << "Idle puts the clock back to 0:00";
}

// One row of the table below: how the recording is started, the file it is given, and the message
// expected when the engine turns it down.
struct RefusedRecording {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* what;
    // Relative to the test's own folder. A subfolder named here is deliberately not created.
    const char* name;
    bool fromFeedback;
    // The whole text in UTF-8, compared word for word, line break included.
    const char* message;
};

// Names the case in test listings.
void PrintTo(const RefusedRecording& c, std::ostream* os) { *os << c.what; }

// Takes over the fixture with its helpers and adds the table row, which the test gets from
// GetParam().
class RefusedRecordingTest : public RecordingAudioTest, public ::testing::WithParamInterface<RefusedRecording> {};

TEST_P(RefusedRecordingTest, ShowsTheEnginesMessageAndEndsInIdle)
{
    const RefusedRecording& c = GetParam();
    openWithJack();
    if (c.fromFeedback) {
        click(widgets().startFeedbackButton);
        ASSERT_TRUE(waitForMode(Feedback));
    }
    answers = {file(c.name)};
    click(widgets().newFileButton);
    // The panel accepts the name even where it cannot be written. The refusal comes only when the
    // recording is to start.
    ASSERT_EQ(panel().currentFile(), file(c.name));
    click(widgets().recordButton);

    // A refusal during the feedback also ends in Idle: the running feedback stops along with the
    // failed recording.
    ASSERT_TRUE(waitForMode(Idle));
    apptest::settle();
    EXPECT_FALSE(window().engine().isRunning());
    EXPECT_FALSE(window().tickTimer().isActive());
    // The complete list of prompts is compared, so a second message fails the test as much as a
    // wrong text.
    EXPECT_EQ(ui.prompts.texts(), QStringList{QString::fromUtf8(c.message)});
    // A refused recording must not leave an empty or partial file behind.
    EXPECT_FALSE(QFileInfo::exists(file(c.name)));
}

// The first two rows differ only in whether the feedback is already running. The third is refused
// for the name's ending, although its folder exists. The last argument names each case after its
// what field instead of a bare number.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedRecordingTest,
    ::testing::Values(
        RefusedRecording{"FolderMissingFromIdle", "no-such-folder/take.wav", false,
                         "Ocorreu um erro na escrita do ficheiro Wave.\n"
                         "O ficheiro poderá estar a ser utilizado por outra aplicação."},
        RefusedRecording{"FolderMissingDuringFeedback", "no-such-folder/take.wav", true,
                         "Ocorreu um erro na escrita do ficheiro Wave.\n"
                         "O ficheiro poderá estar a ser utilizado por outra aplicação."},
        RefusedRecording{"NameWithoutWav", "take.txt", false, "O formato do ficheiro de saída deve ser Wave."}),
    [](const ::testing::TestParamInfo<RefusedRecording>& info) { return std::string(info.param.what); });

} // namespace
