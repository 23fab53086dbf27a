// The clients and the practice log through the real window and engine on a
// private JACK dummy server, with the database in the test's settings
// folder: every kind of run logged, the minute updates, a program killed in
// the middle of a long run, choosing clients idle and while running, and the
// choice remembered across a restart.
#include "JackWindowTest.h"
#include "ActionButton.h"
#include "AudioEngine.h"
#include "ChildProcess.h"
#include "ClientList.h"
#include "ClientSession.h"
#include "EffectProcessor.h"
#include "EnvironmentOverride.h"
#include "FilePanel.h"
#include "MainWindow.h"
#include "PracticeDatabase.h"
#include "PracticeLog.h"
#include "PracticeRecorder.h"
#include "SettingsSaver.h"
#include "TestWavFiles.h"
#include "WindowWidgets.h"
#include "SignalAnalysis.h"
#include "ui_guiApp.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// What the log holds on disk, read through a connection of the test's own.
QVector<PracticeRun> runsOnDisk(const QString& iniFile, std::optional<qint64> clientId = std::nullopt)
{
    // A second connection to the same file sees only what the window's recorder has already
    // written out, so a run found here has really reached the disk.
    PracticeDatabase database;
    // A database that cannot be opened gives an empty list. Most callers then fail on the run
    // count, while the kill test reads it as nothing logged yet and goes on polling.
    if (!database.open(PracticeDatabase::pathBeside(iniFile)))
        return {};
    return PracticeLog(database).runs(clientId, QDateTime());
}

// Drives the real window by mouse clicks and slider values, then compares what it shows and does
// with the rows read back from the practice database. File dialogs get their replies from the
// FileAnswers base, so a test fills answers before the click that opens the dialog.
class PracticeWindowTest : public apptest::JackWindowTest, public apptest::FileAnswers {
protected:
    PracticeWindowTest() : FileAnswers(0) {}

    void SetUp() override
    {
        // A fatal failure in the base SetUp() returns only from that function. This wrapper
        // carries it up here, so the answers are not installed on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(JackWindowTest::SetUp());
        installAnswers();
    }
    void TearDown() override
    {
        // The order matters: the feedback is stopped while its window still exists, then the
        // window goes, and the installed answers go last so that the window is never alive without
        // them.
        stopFeedback();
        ui.window.reset();
        removeAnswers();
    }

    MainWindow& window() { return *ui.window; }
    WindowWidgets& widgets() { return ui.window->widgets(); }
    QString iniFile() const { return ui.folder.iniFile(); }
    void click(ActionButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        // The tests look at the window right after a click, so the settling is part of clicking
        // and need not be repeated by each caller.
        apptest::settle();
    }
    bool waitForMode(int mode, int timeoutMs = 5000)
    {
        // A run starts and ends some time after the call that asked for it, so the mode is polled.
        // A timeout gives false, which callers turn into a failure with ASSERT_TRUE.
        return apptest::waitFor([&] { return ui.window->mode() == mode; }, timeoutMs);
    }
    // The condition is never true, so waitFor() uses up its whole time. The recorder's timed
    // updates are expected to arrive during this wait, which a plain sleep of the thread would
    // hold back.
    void runFor(int ms) { apptest::waitFor([] { return false; }, ms); }
    void setParameters(int delayMs, int pitchPercent, int volumePercent)
    {
        // The values go through the sliders, so the window's own handlers pass them on as they
        // would for a user. A slider clips a value outside its range, so tests must stay within
        // it.
        Ui::guiAppClass& form = window().form();
        form.delaySlider->setValue(delayMs);
        form.pitchSlider->setValue(pitchPercent);
        form.volumeSlider->setValue(volumePercent);
        apptest::settle();
    }
};

TEST_F(PracticeWindowTest, EveryKindOfRunIsLoggedWithWhatWasUsed)
{
    // Taken before the window opens. Together with the time taken after the playback it bounds
    // each run's start and the sum of all durations.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    openWithJack();
    ASSERT_EQ(window().mode(), Idle);
    EXPECT_TRUE(ui.prompts.shown.empty()) << ui.prompts.texts().join("; ").toStdString();
    // With an update every 200 ms, a run of 700 ms has about three of them on disk before it ends.
    // It is set before the first run starts.
    window().practiceRecorder().setUpdateIntervalMs(200);

    // Feedback, with a take recorded into it, then a playback of the take.
    setParameters(130, -40, 65);
    click(widgets().startFeedbackButton);
    ASSERT_TRUE(waitForMode(Feedback));
    runFor(700);
    // The minute update has reached the file while the run goes on.
    const QVector<PracticeRun> during = runsOnDisk(iniFile());
    // A running session has a single row that its updates rewrite. One new row per update would
    // give about three here.
    ASSERT_EQ(during.size(), 1);
    // The row may lag behind the run by an update interval or more on a busy machine, so far less
    // than the 0.7 s already run is demanded.
    EXPECT_GT(during[0].durationS, 0.1) << "updated during the run";

    const QString take = QDir(QString::fromStdString(makeTempFolder("practice-take"))).filePath("take.wav");
    // The next dialog to open gets this path, so it has to be in place before the click on the
    // new-file button.
    answers = {take};
    click(widgets().newFileButton);
    click(widgets().recordButton);
    ASSERT_EQ(window().mode(), Recording);
    runFor(1000);
    click(widgets().stopPlaybackButton);  // ends the take; the feedback goes on
    ASSERT_EQ(window().mode(), Feedback);
    runFor(500);
    stopFeedback();
    ASSERT_TRUE(waitForMode(Idle));

    click(widgets().playFileButton);
    ASSERT_EQ(window().mode(), Playing) << ui.prompts.texts().join("; ").toStdString();
    ASSERT_TRUE(waitForMode(Idle, 8000)) << "the take plays to its end";
    const QDateTime after = QDateTime::currentDateTimeUtc();

    const QVector<PracticeRun> runs = runsOnDisk(iniFile());
    // Three clicks made four rows: a recording that joins the feedback closes the feedback's run,
    // and the end of the take opens a fresh feedback run. The playback adds the last one.
    ASSERT_EQ(runs.size(), 4);
    const PracticeRun::Mode modes[] = {PracticeRun::Mode::Feedback, PracticeRun::Mode::Recording,
                                       PracticeRun::Mode::Feedback, PracticeRun::Mode::Playback};
    // Each bound sits a little below the time waited: 700 ms gives 0.6, 1000 ms gives 0.9, 500 ms
    // gives 0.4, and playing the take of about one second gives 0.7.
    const double shortestS[] = {0.6, 0.9, 0.4, 0.7};
    double total = 0;
    for (int i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        const PracticeRun& run = runs[i];
        EXPECT_EQ(run.mode, modes[i]);
        // No client was chosen in this test, so the optional id must stay empty rather than hold
        // some default number.
        EXPECT_FALSE(run.clientId);
        // One millisecond of slack, so that a start time rounded down when stored still passes.
        EXPECT_GE(run.startedUtc, before.addMSecs(-1));
        EXPECT_LE(run.startedUtc, after);
        EXPECT_GE(run.durationS, shortestS[i]);
        EXPECT_LT(run.durationS, 10.0);
        // Runs must not overlap by more than 50 ms. If one run lasts 0.72 s, the next may start no
        // earlier than 670 ms after it did.
        if (i > 0)
            EXPECT_GE(run.startedUtc, runs[i - 1].startedUtc.addMSecs(qint64(runs[i - 1].durationS * 1000) - 50))
                << "one run after the other";
        total += run.durationS;
        EXPECT_EQ(run.sampleRateHz, kRate);
        // The loop also covers the playback, so its row carries the slider values too, although
        // the file itself is heard unaltered.
        EXPECT_EQ(run.delayMs, 130);
        EXPECT_EQ(run.pitchPercent, -40);
        EXPECT_EQ(run.volumePercent, 65);
        // The number 0 stands for the time-domain algorithm, and 1 for the frequency-domain one,
        // as the client test below shows.
        EXPECT_EQ(run.algorithm, 0);
    }
    // The runs cannot add up to more than the time that passed. This catches practice counted
    // twice, such as a take logged both as recording and as feedback.
    EXPECT_LE(total, before.msecsTo(after) / 1000.0 + 0.1);
    // A feedback run names its input and its output, whereas the playback checked below uses an
    // output alone and so has one name.
    EXPECT_EQ(runs[0].device, QStringLiteral("system → system"));
    EXPECT_TRUE(runs[0].recordingFile.isEmpty());
    EXPECT_EQ(runs[1].recordingFile, QDir::toNativeSeparators(take));
    EXPECT_EQ(runs[3].recordingFile, QDir::toNativeSeparators(take));
    EXPECT_EQ(runs[3].device, QStringLiteral("system"));
    // The ear delay the latency report gave: the setting, reached on this chain.
    EXPECT_NEAR(runs[0].earDelayMs, 130.0, 1.0);
    EXPECT_EQ(runs[3].earDelayMs, 0.0) << "a playback has no feedback delay";
    EXPECT_FALSE(window().practiceRecorder().isLogging());
}

TEST_F(PracticeWindowTest, ChoosingAClientLoadsTheirParametersAndKeepsTheirChanges)
{
    // These values go in before the window opens. They differ from both clients' values, so the
    // checks can tell which of the three sets is loaded at each step.
    openWithJack([](AppSettings& s) {
        s.delayValue = 60;
        s.pitchValue = 10;
        s.volumePercent = 40;
        s.algorithm = PitchAlgorithm::TimeDomain;
    });
    ClientList& clients = window().clients();
    const ClientParameters anaStart{150, -50, 80, 1, true};
    // The slash in this name cannot be part of a folder name. The recording folder checked below
    // has an underscore in its place.
    const qint64 ana = clients.add(QStringLiteral("Ana/Maria"), QString(), anaStart);
    const qint64 rui = clients.add(QStringLiteral("Rui"), QString(), ClientParameters{100, 20, 55, 0, true});
    ClientSession& session = window().clientSession();
    Ui::guiAppClass& form = window().form();
    // The setting holds native separators, while the panel's folder is compared in Qt's form with
    // forward slashes.
    const QString recordings = QDir::fromNativeSeparators(window().settings().recordingsFolder());

    ASSERT_TRUE(session.choose(ana));
    apptest::settle();
    EXPECT_EQ(session.current()->id, ana);
    EXPECT_EQ(form.delaySlider->value(), 150);
    EXPECT_EQ(form.pitchSlider->value(), -50);
    EXPECT_EQ(form.volumeSlider->value(), 80);
    EXPECT_TRUE(form.fpitchBtn->isChecked());
    EXPECT_EQ(window().processor().algorithm(), PitchAlgorithm::FrequencyDomain) << "the chain follows, not only the controls";
    EXPECT_EQ(window().files().recordingFolder(), recordings + QStringLiteral("/Ana_Maria"));
    // Choosing a client also creates the folder, so a take can be written there without a further
    // step.
    EXPECT_TRUE(QFileInfo(recordings + QStringLiteral("/Ana_Maria")).isDir());

    // Her changes are kept in her row, not in the settings file.
    setParameters(170, -60, 90);
    // This look has to come before the wait below: right after the sliders moved, the row must
    // still hold the old values.
    EXPECT_EQ(clients.client(ana)->parameters, anaStart) << "written once the sliders rest";
    ASSERT_TRUE(apptest::waitFor([&] { return !session.hasUnsavedParameters(); }, 3000));
    EXPECT_EQ(clients.client(ana)->parameters, (ClientParameters{170, -60, 90, 1, true}));
    // A change followed at once by a switch is kept too.
    window().form().volumeSlider->setValue(91);
    ASSERT_TRUE(window().settingsSaver().saveNow());

    ASSERT_TRUE(session.choose(rui));
    apptest::settle();
    EXPECT_EQ(form.delaySlider->value(), 100);
    EXPECT_TRUE(form.tpitchBtn->isChecked());
    // Loading Rui moves the same sliders that carry a user's changes. If that loading were taken
    // for a change by Ana, her volume would now be 55 instead of 91.
    EXPECT_EQ(clients.client(ana)->parameters, (ClientParameters{170, -60, 91, 1, true}))
        << "kept before the switch, and untouched by it";

    // No client: the settings file's parameters again, as they were.
    ASSERT_TRUE(session.choose(std::nullopt));
    apptest::settle();
    EXPECT_FALSE(session.current());
    // The settings' own 60 comes back although the slider has since stood at 150, 170 and 100.
    EXPECT_EQ(form.delaySlider->value(), 60);
    EXPECT_EQ(form.pitchSlider->value(), 10);
    EXPECT_EQ(form.volumeSlider->value(), 40);
    EXPECT_EQ(window().files().recordingFolder(), recordings);
    // A fresh AppSettings reads the file itself, so the check does not rest on what the window
    // holds in memory.
    AppSettings onDisk(ui.folder.locations());
    ASSERT_TRUE(onDisk.read());
    EXPECT_EQ(onDisk.delayValue, 60);
    EXPECT_EQ(onDisk.volumePercent, 40);

    // Rui was the last client added to this new database, so an id 100 higher belongs to nobody.
    // The failed choice must leave the state as it was, with no client chosen.
    EXPECT_FALSE(session.choose(rui + 100)) << "a client that does not exist";
    EXPECT_FALSE(session.current());
}

TEST_F(PracticeWindowTest, TheChosenClientIsRememberedAcrossARestart)
{
    openWithJack();
    const qint64 rui = window().clients().add(QStringLiteral("Rui"), QString(), ClientParameters{110, 0, 50, 0, true});
    ASSERT_TRUE(window().clientSession().choose(rui));
    // The choice has to be in the settings file before the window goes, because the next window
    // knows of it only from there.
    ASSERT_TRUE(window().settingsSaver().saveNow());
    ui.window.reset();

    ui.open();
    ASSERT_TRUE(window().clientSession().current());
    EXPECT_EQ(window().clientSession().current()->id, rui);
    // The 110 comes from Rui's row in the database: the restart brings back the client's
    // parameters together with the name.
    EXPECT_EQ(window().form().delaySlider->value(), 110);

    // A client removed since is forgotten quietly.
    ASSERT_TRUE(window().clients().remove(rui, ClientList::History::Keep));
    ASSERT_TRUE(window().settingsSaver().saveNow());
    ui.window.reset();
    ui.open();
    EXPECT_FALSE(window().clientSession().current());
    EXPECT_TRUE(ui.prompts.shown.empty()) << ui.prompts.texts().join("; ").toStdString();
}

TEST_F(PracticeWindowTest, ChoosingWhileRunningAsksAndSwitchesOnlyOnYes)
{
    openWithJack();
    // The two clients differ in delay, pitch and algorithm, so the controls show whose parameters
    // are loaded after each answer.
    const qint64 ana = window().clients().add(QStringLiteral("Ana"), QString(), ClientParameters{150, 0, 50, 0, true});
    const qint64 rui = window().clients().add(QStringLiteral("Rui"), QString(), ClientParameters{90, 30, 50, 1, true});
    ClientSession& session = window().clientSession();
    ASSERT_TRUE(session.choose(ana));
    click(widgets().startFeedbackButton);
    ASSERT_TRUE(waitForMode(Feedback));

    QStringList asked;
    bool answer = false;
    // Both variables are captured by reference, so setting answer to true further down changes the
    // reply without installing a new question.
    session.setSwitchQuestion([&](const QString& name) {
        asked << name;
        return answer;
    });
    EXPECT_FALSE(session.choose(rui));
    apptest::settle();
    // The question is asked once and carries the name of the client to switch to, not of the one
    // now practising.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Rui")});
    EXPECT_EQ(window().mode(), Feedback) << "no: the run goes on";
    EXPECT_EQ(session.current()->id, ana);

    // The run goes on for a while after the refusal, so the single row expected at the end spans
    // both the refused and the accepted switch.
    runFor(300);
    answer = true;
    EXPECT_TRUE(session.choose(rui));
    // A yes ends the run and leaves the window idle. The feedback is not started again for the new
    // client.
    ASSERT_TRUE(waitForMode(Idle));
    apptest::settle();
    EXPECT_EQ(session.current()->id, rui);
    EXPECT_EQ(window().form().delaySlider->value(), 90);
    EXPECT_TRUE(window().form().fpitchBtn->isChecked());

    // The stopped run belongs to the client it was practised by.
    const QVector<PracticeRun> runs = runsOnDisk(iniFile());
    // Two rows here would mean that the refused switch had already closed Ana's run.
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].clientId, std::optional<qint64>(ana));
    // Ana's 150 and not Rui's 90: the stopped run keeps the values it was practised with, although
    // the new client's parameters are loaded in the same step.
    EXPECT_EQ(runs[0].delayMs, 150);
}

// A program killed during a long run keeps the practice logged up to its
// last update. The child is this test binary running the window below.
TEST_F(PracticeWindowTest, AKilledProgramKeepsTheMinutesLoggedBeforeTheKill)
{
    apptest::SettingsFolder folder;
    // The child does not go through openWithJack(), so the devices for its window have to be in
    // the settings file before it starts.
    folder.writeJackDevices(kRate, kPeriod);
    tvtest::EnvironmentOverride environment;
    // The child learns its folders from these two variables by inheriting the environment, so they
    // must be set before start().
    environment.set("TV_PRACTICE_CHILD_INI", folder.iniFile().toStdString());
    environment.set("TV_PRACTICE_CHILD_DOCUMENTS", folder.locations().documentsFolder.toStdString());

    tvtest::ChildProcess child;
    std::string error;
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    // The DISABLED_ prefix keeps the child's part out of ordinary runs, so the first flag is
    // needed to allow it and the filter to run nothing else.
    ASSERT_TRUE(child.start({self, "--gtest_also_run_disabled_tests",
                             "--gtest_filter=PracticeChild.DISABLED_RunsFeedbackUntilKilled"},
                            {}, &error))
        << error;
    // Wait until several updates are on disk, then kill without warning.
    double loggedS = 0;
    // At one update every 300 ms, 1.2 s on disk means about four updates. Until the database and
    // its row exist the duration counts as 0 and the polling goes on. The long limit leaves room
    // for a whole process to start up.
    ASSERT_TRUE(apptest::waitFor([&] {
        const QVector<PracticeRun> runs = runsOnDisk(folder.iniFile());
        loggedS = runs.isEmpty() ? 0 : runs[0].durationS;
        return loggedS >= 1.2;
    }, 30000)) << "the child never logged its run";
    // A child that had ended by itself could have closed its run in the normal way, and the kill
    // would then prove nothing.
    ASSERT_TRUE(child.running());
    ::kill(child.pid(), SIGKILL);
    // Once the process is gone it can write nothing more, so the database is opened only after
    // this.
    ASSERT_TRUE(child.waitFor(5000));

    PracticeDatabase database;
    ASSERT_TRUE(database.open(PracticeDatabase::pathBeside(folder.iniFile())));
    EXPECT_TRUE(database.takeMessage().isEmpty()) << "the file is whole after the kill";
    const QVector<PracticeRun> runs = PracticeLog(database).runs(std::nullopt, QDateTime());
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].mode, PracticeRun::Mode::Feedback);
    EXPECT_GE(runs[0].durationS, loggedS) << "nothing logged before the kill was lost";
    // More updates may land between the last look and the kill: after 1.2 s was seen, 1.5 s on
    // disk is fine, but 2.2 s would not be.
    EXPECT_LT(runs[0].durationS, loggedS + 1.0) << "the last update before the kill";
    EXPECT_EQ(runs[0].sampleRateHz, kRate);
}

// Run by the test above as a separate process: feedback with updates every
// 300 ms until it is killed.
TEST(PracticeChild, DISABLED_RunsFeedbackUntilKilled)
{
    // Without the variables, as when started by hand, the test stops here before a window is
    // opened on an unknown settings file.
    const QString ini = qEnvironmentVariable("TV_PRACTICE_CHILD_INI");
    ASSERT_FALSE(ini.isEmpty());
    // This process has no fixture, so the application and the handling of prompts and dialogs are
    // set up by hand. They are declared before the window and so outlive it.
    apptest::ensureApplication();
    apptest::PromptRecorder prompts;
    apptest::ModalDialogs dialogs;
    MainWindow window(InterfaceLanguage::Portuguese, AppSettings::Locations{ini, qEnvironmentVariable("TV_PRACTICE_CHILD_DOCUMENTS")});
    apptest::settle();
    window.practiceRecorder().setUpdateIntervalMs(300);
    window.startFeedback();
    ASSERT_TRUE(apptest::waitFor([&] { return window.mode() == Feedback; }));
    // Longer than the 30 s the parent waits, so the feedback is still running when the kill comes.
    // It is limited all the same, so a child whose parent has gone ends by itself.
    apptest::waitFor([] { return false; }, 60000);
}

}  // namespace
