// How the window ends: the closing question, what a confirmed close saves
// (and says when it cannot), a declined close, a close during feedback, and
// the language choice that restarts the application through a close.
#include "JackWindowTest.h"
#include "ActionButton.h"
#include "AudioEngine.h"
#include "FilePanel.h"
#include "MainWindow.h"
#include "SettingsSaver.h"
#include "SystemTray.h"
#include "WindowClosing.h"
#include "WindowWidgets.h"
#include "ui_guiApp.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Indexes into the closing question's button list, where "Sim" comes first and "Não" second. The
// prompt handler returns them as the user's answer.
constexpr int kSim = 0;
constexpr int kNao = 1;

// A file that cannot be opened gives an empty array rather than a failure, so a missing file and
// an empty one look the same to a comparison.
QByteArray contentsOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Answers the questions with buttons of their own, in order, and keeps them.
class Answers {
public:
    // The handler captures this object's address, so the object must stay where it is while the
    // handler is installed. The request is copied into asked before an answer is looked for, so a
    // question that finds no answer queued is still counted.
    Answers()
    {
        UserPrompt::setChoiceHandler([this](const UserPrompt::Request& r) {
            asked.push_back(r);
            // An empty queue answers -1, the value a box closed without a choice gives. A question
            // a test did not expect is therefore declined instead of confirming something, and it
            // still shows up in asked.
            if (answers.empty())
                return -1;
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
    }
    // The handler holds a pointer to this object, so it is taken out before the object goes.
    ~Answers() { UserPrompt::setChoiceHandler({}); }

    std::vector<int> answers;
    std::vector<UserPrompt::Request> asked;
};

// Closing is tested from both ends: the sliders, buttons and close calls go in through the real
// window, and the result is read back from the settings file by a separate store. The yes/no
// questions go to choices, while plain messages are collected in ui.prompts, so a test can tell a
// question from a warning.
class ClosingTest : public apptest::JackWindowTest {
protected:
    // What a fresh store reads back from the file the window wrote.
    std::unique_ptr<AppSettings> stored()
    {
        // A new object on the same locations has nothing in memory from the window. Whatever it
        // holds after read() comes from the disk, or from its own defaults where the file says
        // nothing.
        auto settings = std::make_unique<AppSettings>(ui.folder.locations());
        settings->read();
        return settings;
    }

    // As a member of the derived fixture it is destroyed before the base class's ui, so its
    // handler does not outlive it while the rest is torn down.
    Answers choices;
};

// The values are set through the widgets and not in the settings object, so the test covers the
// whole way from form to file. Delay, pitch and volume get three different numbers, so that a
// mix-up between them would be seen.
TEST_F(ClosingTest, SimSavesTheParametersAndPanelsAndEndsTheWindow)
{
    MainWindow& window = openWithJack();
    Ui::guiAppClass& form = window.form();
    form.delaySlider->setValue(120);
    form.pitchSlider->setValue(-35);
    form.volumeSlider->setValue(80);
    QTest::mouseClick(form.fpitchBtn, Qt::LeftButton);
    window.toggleTimePlot();
    window.toggleFilePanel();
    apptest::settle();

    // The answer has to be queued before the click, because the handler answers the question on
    // the spot and an empty queue would decline it.
    choices.answers = {kSim};
    QTest::mouseClick(form.closeButton, Qt::LeftButton);
    apptest::settle();

    // This must stop the test on failure, since front() on an empty vector is undefined.
    ASSERT_EQ(choices.asked.size(), 1u);
    const UserPrompt::Request& question = choices.asked.front();
    EXPECT_EQ(question.parent, &window);
    EXPECT_EQ(question.title, QStringLiteral("Tonvera Pro"));
    EXPECT_EQ(question.text, QStringLiteral("Escolheu terminar o Tonvera Pro. Tem a certeza?"));
    EXPECT_EQ(question.buttonTexts, (QStringList{QStringLiteral("Sim"), QString::fromUtf8("Não")}));
    EXPECT_EQ(question.defaultIndex, 0);
    EXPECT_FALSE(window.isVisible());
    // A failed save would be told through a message here; the closing question itself is not among
    // these, as it went to choices.
    EXPECT_TRUE(ui.prompts.shown.empty()) << ui.prompts.texts().join("; ").toStdString();

    const auto saved = stored();
    EXPECT_EQ(saved->delayValue, 120);
    EXPECT_EQ(saved->pitchValue, -35);
    EXPECT_EQ(saved->volumePercent, 80);
    EXPECT_EQ(saved->algorithm, PitchAlgorithm::FrequencyDomain);
    EXPECT_TRUE(saved->filePanelVisible);
    EXPECT_TRUE(saved->timePlotVisible);
    // The spectrum plot was not touched. Its false beside the two toggled panels shows that they
    // are stored separately.
    EXPECT_FALSE(saved->spectrumPlotVisible);
    EXPECT_EQ(saved->inputDeviceName, QStringLiteral("system")) << "the devices are kept";
    EXPECT_FALSE(saved->firstExecution);
}

// The two ways to decline run through the same steps, each with a window of its own. The changed
// slider gives the close something it could wrongly save.
TEST_F(ClosingTest, AnyAnswerButSimKeepsTheWindowAndTheFileAsTheyWere)
{
    // Não, and a box closed without an answer.
    for (int answer : {kNao, -1}) {
        SCOPED_TRACE(answer);
        // The stored delay is 60 and the slider then goes to 150, so a save made in spite of the
        // refusal would change the file.
        MainWindow& window = openWithJack([](AppSettings& s) { s.delayValue = 60; });
        // The raw bytes are kept rather than the parsed values, so any rewrite that alters the
        // file counts, even of a setting this test does not name.
        const QByteArray before = contentsOf(ui.folder.iniFile());
        window.form().delaySlider->setValue(150);
        apptest::settle();

        choices.answers = {answer};
        EXPECT_FALSE(window.close());
        apptest::settle();

        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.mode(), Idle);
        // The flag must survive a declined close, or the next close would go through without a
        // question.
        EXPECT_TRUE(window.closing().confirmOnClose());
        EXPECT_EQ(contentsOf(ui.folder.iniFile()), before);
        // Ends this pass's window before the next pass opens another. The answer queue is already
        // empty here, because the question took its one entry.
        ui.window.reset();
    }
}

// A close is tried twice in one run. The first must leave the sound alone, and the second must
// stop the run and still save what was changed while it was going.
TEST_F(ClosingTest, NaoDuringFeedbackKeepsItRunningAndSimStopsIt)
{
    MainWindow& window = openWithJack();
    QTest::mouseClick(window.widgets().startFeedbackButton, Qt::LeftButton);
    ASSERT_TRUE(apptest::waitFor([&] { return window.mode() == Feedback; }));

    choices.answers = {kNao};
    EXPECT_FALSE(window.close());
    // The condition is never true, so this waits the full 200 ms. A run wrongly stopped by the
    // declined close gets that time to show it before the engine is checked.
    apptest::waitFor([] { return false; }, 200);
    EXPECT_TRUE(window.engine().isRunning());
    EXPECT_EQ(window.mode(), Feedback);

    // Changed after the declined close and while feedback runs, so 45 on disk proves that the
    // final close saves the present values.
    window.form().pitchSlider->setValue(45);
    apptest::settle();
    choices.answers = {kSim};
    EXPECT_TRUE(window.close());
    // The mode is expected to be Idle as soon as close() returns, while the engine may take a
    // little longer to stop and is therefore waited for on the next line.
    EXPECT_EQ(window.mode(), Idle);
    EXPECT_TRUE(apptest::waitFor([&] { return !window.engine().isRunning(); }));
    EXPECT_EQ(stored()->pitchValue, 45);
}

// With automatic saving off, the file must keep its seeded parameters although the sliders and a
// plot were changed. The recent file path is the exception and is written anyway.
TEST_F(ClosingTest, WithoutAutoSaveOnlyTheCurrentFileIsStored)
{
    // The path lies in a folder that is not expected to exist, so the settings start with a recent
    // file that cannot be found.
    const QString gone = QDir(QDir::tempPath()).filePath(QStringLiteral("tv-no-such-folder/old.wav"));
    MainWindow& window = openWithJack([&](AppSettings& s) {
        s.autoSave = false;
        s.delayValue = 100;
        s.pitchValue = 20;
        s.timePlotVisible = true;
        s.recentFilePath = gone;
    });
    // The last expectation rests on this: if the window had restored a file, an empty stored path
    // would be the wrong result.
    ASSERT_FALSE(window.files().hasCurrentFile()) << "a vanished file is not restored";
    window.form().delaySlider->setValue(180);
    window.form().volumeSlider->setValue(10);
    window.toggleSpectrumPlot();
    apptest::settle();

    choices.answers = {kSim};
    ASSERT_TRUE(window.close());

    const auto saved = stored();
    // 100 is the seeded delay, not the 180 on the slider. In the same way the volume stays at 50
    // although its slider was moved to 10, and the spectrum plot stays off although it was
    // toggled.
    EXPECT_EQ(saved->delayValue, 100);
    EXPECT_EQ(saved->pitchValue, 20);
    EXPECT_EQ(saved->volumePercent, 50);
    EXPECT_TRUE(saved->timePlotVisible);
    EXPECT_FALSE(saved->spectrumPlotVisible);
    EXPECT_FALSE(saved->autoSave);
    EXPECT_EQ(saved->recentFilePath, QString()) << "the window's current file, which is none";
}

// The save is made impossible before the close. The user must get one warning that names the file,
// and the window must go all the same.
TEST_F(ClosingTest, ASaveThatFailsIsToldAndTheWindowStillCloses)
{
    MainWindow& window = openWithJack();
    // The settings file's place is taken by a folder: nothing can be written there.
    const QString ini = ui.folder.iniFile();
    // The file has to go first, because a folder cannot be created under a name that a file
    // already has.
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QDir().mkpath(ini));

    window.form().delaySlider->setValue(90);
    apptest::settle();
    choices.answers = {kSim};
    EXPECT_TRUE(window.close()) << "the user asked to end; a failed save does not keep the window";

    EXPECT_TRUE(window.settings().writeFailed);
    // The closing question is not counted here, so the one entry is the warning about the save. A
    // second would mean that the same failure was told twice.
    ASSERT_EQ(ui.prompts.shown.size(), 1u);
    const UserPrompt::Request& told = ui.prompts.shown.front();
    EXPECT_EQ(told.kind, UserPrompt::Kind::Warning);
    EXPECT_EQ(told.title, QStringLiteral("Tonvera Pro"));
    // The start of the text is compared, and the path is looked for separately below because it
    // depends on this run's folder.
    EXPECT_TRUE(told.text.startsWith(QString::fromUtf8("Não foi possível guardar as definições do Tonvera Pro")))
        << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(QDir::toNativeSeparators(ini))) << "the user learns which file";
    EXPECT_FALSE(window.isVisible());
}

// --- Kept during the session, without closing ----------------------------------

TEST_F(ClosingTest, ParametersReachTheDiskAFewSecondsAfterTheyStopChanging)
{
    MainWindow& window = openWithJack([](AppSettings& s) { s.autoSave = true; });
    window.form().delaySlider->setValue(150);
    window.form().pitchSlider->setValue(-30);
    window.toggleTimePlot();
    apptest::settle();
    // A change schedules a save rather than writing at once. Right after the events are handled
    // the save is pending and the file still has its old delay.
    EXPECT_TRUE(window.settingsSaver().savePending());
    EXPECT_NE(stored()->delayValue, 150) << "not while they may still be changing";

    // Each try reads the file afresh, so the wait ends when the value is really on disk. The limit
    // is the quiet period plus three seconds of slack for a slow machine.
    EXPECT_TRUE(apptest::waitFor([&] { return stored()->delayValue == 150; },
                                 SettingsSaver::kQuietPeriodMs + 3000));
    // The delay is known to be written by now, and the pitch and the plot are read without another
    // wait, so the three changes must have gone out in one save.
    const auto onDisk = stored();
    EXPECT_EQ(onDisk->pitchValue, -30);
    // Toggling flips the plot from whatever state it started in, so the stored value is compared
    // with what the form shows rather than with a fixed true or false.
    EXPECT_EQ(onDisk->timePlotVisible, !window.form().timePlotBox->isHidden());
    EXPECT_FALSE(window.settingsSaver().savePending());
    EXPECT_TRUE(window.isVisible()) << "nothing was closed";
    EXPECT_TRUE(ui.prompts.shown.empty());

    // Put back where the file has them: nothing new to write.
    window.form().delaySlider->setValue(150);
    apptest::settle();
    EXPECT_FALSE(window.settingsSaver().savePending());
}

TEST_F(ClosingTest, WithoutAutoSaveChangedParametersAreNotWritten)
{
    MainWindow& window = openWithJack([](AppSettings& s) { s.autoSave = false; });
    const QByteArray before = contentsOf(ui.folder.iniFile());
    window.form().delaySlider->setValue(170);
    window.form().volumeSlider->setValue(20);
    apptest::settle();
    // No save is even scheduled, so the file can be compared right away without sitting out the
    // quiet period.
    EXPECT_FALSE(window.settingsSaver().savePending());
    EXPECT_EQ(contentsOf(ui.folder.iniFile()), before);
}

TEST_F(ClosingTest, ConfirmedOptionsAreOnDiskAtOnce)
{
    MainWindow& window = openWithJack();
    QString chosen;
    // The handler stands in for the user while openOptions() runs: it changes one box, notes the
    // choice and confirms. It captures chosen by reference so that the test can compare it
    // afterwards.
    ui.dialogs.setHandler([&](QDialog* dialog) {
        auto* buffers = dialog->findChild<QComboBox*>(QStringLiteral("nmrBuffersBox"));
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("okBtn"));
        ASSERT_TRUE(buffers && ok);
        // Index 0 becomes 1 and any other index becomes 0, so the selection really changes
        // whatever the settings held before.
        buffers->setCurrentIndex(buffers->currentIndex() == 0 ? 1 : 0);
        chosen = buffers->currentText();
        ok->click();
    });
    window.openOptions();
    // An ASSERT inside the handler leaves the handler and not the test. An empty string here is
    // how the test learns that the dialog did not come up or lacked its widgets.
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_EQ(stored()->numberOfBuffers, chosen.toInt()) << "written when Confirm was clicked";
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.mode(), Idle);
}

// Three saves fail in a row on the same blocked path, and then the path is cleared. The warning
// must not repeat, and the saver must not have given up.
TEST_F(ClosingTest, ASessionSaveThatFailsIsToldOnceAndTriedAgain)
{
    MainWindow& window = openWithJack([](AppSettings& s) { s.autoSave = true; });
    const QString ini = ui.folder.iniFile();
    ASSERT_TRUE(QFile::remove(ini));
    ASSERT_TRUE(QDir().mkpath(ini));
    // A quiet period of 50 ms lets the three attempts run quickly, where the normal period would
    // have to pass three times.
    window.settingsSaver().setQuietPeriod(50);

    // The delays differ so that each one counts as a change, and each pass waits until nothing is
    // pending. Without that wait the three changes could merge into a single attempt and the count
    // of warnings would prove nothing.
    for (int delay : {60, 65, 70}) {
        window.form().delaySlider->setValue(delay);
        apptest::settle();
        EXPECT_TRUE(apptest::waitFor([&] { return !window.settingsSaver().savePending(); }));
    }
    ASSERT_EQ(ui.prompts.shown.size(), 1u) << "one warning, not one per attempt";
    EXPECT_EQ(ui.prompts.shown[0].kind, UserPrompt::Kind::Warning);
    EXPECT_TRUE(ui.prompts.shown[0].text.contains(QDir::toNativeSeparators(ini)));

    // The place is free again: the next change is written.
    ASSERT_TRUE(QDir().rmdir(ini));
    window.form().delaySlider->setValue(75);
    apptest::settle();
    // Reaching 75 on disk shows that the earlier failures did not switch saving off.
    EXPECT_TRUE(apptest::waitFor([&] { return stored()->delayValue == 75; }));
    EXPECT_EQ(ui.prompts.shown.size(), 1u);
}

// One row is one start language and one choice, with what must follow. A choice of the language
// already in use asks nothing; otherwise the answer decides between a restart and a window that
// stays open.
struct LanguageCase {
    const char* name;
    InterfaceLanguage::Language windowLanguage;
    bool chooseEnglish;
    std::vector<int> answers;  // the language question (the close it starts asks nothing more)
    size_t questions;
    bool restart;
    InterfaceLanguage::Language languageAfter;
    bool stillOpen;
};

// GoogleTest finds this overload by the argument's type and prints the case name on a failure
// instead of the struct's raw bytes.
void PrintTo(const LanguageCase& c, std::ostream* os)
{
    *os << c.name;
}

// ClosingTest already derives from the test base class, so the parameter comes in through the
// interface class alone; TestWithParam would bring in that base a second time.
class LanguageChoiceTest : public ClosingTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageChoiceTest, OneQuestionDecidesTheRestart)
{
    const LanguageCase& c = GetParam();
    ui.folder.writeJackDevices(kRate, kPeriod);
    // The window is built here directly because its language is a constructor argument that varies
    // by case. The devices are written first, so that the window finds them when it starts.
    ui.window = std::make_unique<MainWindow>(c.windowLanguage, ui.folder.locations());
    apptest::settle();
    MainWindow& window = *ui.window;

    choices.answers = c.answers;
    if (c.chooseEnglish)
        window.chooseEnglish();
    else
        window.choosePortuguese();
    apptest::settle();

    ASSERT_EQ(choices.asked.size(), c.questions);
    if (c.questions > 0) {
        const UserPrompt::Request& question = choices.asked.front();
        // The title follows the direction of the change, while the text and the buttons are in
        // English both ways.
        EXPECT_EQ(question.title, c.chooseEnglish ? QString::fromUtf8("Tonvera Pro Modificação de linguagem")
                                                  : QStringLiteral("Tonvera Pro Change Language"));
        EXPECT_EQ(question.text, QStringLiteral("This operation will restart Tonvera Pro.\nConfirm?"));
        EXPECT_EQ(question.buttonTexts, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
        EXPECT_EQ(question.defaultIndex, 0);
    }
    EXPECT_EQ(window.restartRequested(), c.restart);
    // After a "Yes" the window already reports the new language, although it has closed and the
    // restart itself is left to its caller.
    EXPECT_EQ(window.language(), c.languageAfter);
    EXPECT_EQ(window.isVisible(), c.stillOpen);
    // The second close asks the ordinary closing question. It must not inherit a restart from the
    // language choice that was declined or needless.
    if (c.stillOpen) {
        // A later close is a plain ending, not a restart.
        choices.answers = {kSim};
        EXPECT_TRUE(window.close());
        EXPECT_FALSE(window.restartRequested());
    }
}

constexpr InterfaceLanguage::Language EN = InterfaceLanguage::English;
constexpr InterfaceLanguage::Language PT = InterfaceLanguage::Portuguese;

// In the answers, 0 is "Yes" and 1 is "No". For example, BackToPortuguese starts in English,
// answers 0 to its one question, and must end closed with a restart into Portuguese. The names
// become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoiceTest,
    ::testing::Values(LanguageCase{"YesClosesWithoutAskingAgain", PT, true, {0}, 1, true, EN, false},
                      LanguageCase{"No", PT, true, {1}, 1, false, PT, true},
                      LanguageCase{"AlreadyPortuguese", PT, false, {}, 0, false, PT, true},
                      LanguageCase{"BackToPortuguese", EN, false, {0}, 1, true, PT, false},
                      LanguageCase{"AlreadyEnglish", EN, true, {}, 0, false, EN, true}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

TEST_F(ClosingTest, WithoutATrayAMinimisedWindowStaysOnTheTaskBarAndClosingStillAsks)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the offscreen platform has no tray";
    MainWindow& window = openWithJack();
    window.showMinimized();
    apptest::settle();

    // Minimised but not hidden is the point: a window sent to a tray would be hidden, and without
    // a tray the user could not get it back.
    EXPECT_FALSE(window.isHidden());
    EXPECT_TRUE(window.isMinimized());
    EXPECT_FALSE(window.tray().inTray());
    EXPECT_FALSE(window.tray().icon().isVisible());

    choices.answers = {kNao};
    EXPECT_FALSE(window.close());
    EXPECT_EQ(choices.asked.size(), 1u) << "the next close is a real one and asks";
}

} // namespace
