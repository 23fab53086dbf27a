// What the window says when the audio fails, through the real window and
// engine on private JACK dummy servers: each cause has its own message, in
// the user's words, with an icon of failure and the buttons that mend it,
// and those buttons do what they say.
#include "ActionButton.h"
#include "AppTestSupport.h"
#include "AudioEngine.h"
#include "EnvironmentOverride.h"
#include "FilePanel.h"
#include "HelpLauncher.h"
#include "HelpWindow.h"
#include "JackTestServer.h"
#include "MainWindow.h"
#include "SignalAnalysis.h"
#include "TestWavFiles.h"
#include "WindowWidgets.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// These are compared with the button texts the window passes, so they must match it to the letter;
// the handler below looks the answer up by text.
const QString kOptions = QStringLiteral("Opções");
const QString kRetry = QStringLiteral("Tentar de novo");
const QString kTroubleshooting = QStringLiteral("Resolução de problemas");
const QString kClose = QStringLiteral("Fechar");

// Each test starts the servers it needs, then opens the window on settings for a given rate.
// Reports that offer actions arrive in reports through the action handler, while plain message
// boxes go to ui.prompts.
class AudioProblemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No test here may reach a server it did not start.
        environment.set("JACK_DEFAULT_SERVER", "tv-absent-" + std::to_string(getpid()));
        environment.set("JACK_NO_START_SERVER", "1");
        UserPrompt::setActionHandler([this](const UserPrompt::Request& r) {
            reports.push_back(r);
            // The answer is chosen by text and returned as an index. A text that is not among the
            // buttons gives -1, so a test can't press a button the report doesn't have.
            const int index = r.buttonTexts.indexOf(nextAnswer ? nextAnswer(r) : kClose);
            // Each answer serves one report. If a retry fails and reports again, that second
            // report gets "Fechar", so the test ends with a count that is too high instead of
            // retrying forever.
            nextAnswer = {};
            return index;
        });
    }

    void TearDown() override
    {
        // A run still going is stopped and waited for while its server is alive, before the window
        // and the engine in it are destroyed.
        if (ui.window && ui.window->engine().isRunning()) {
            ui.window->stopRun();
            apptest::waitFor([&] { return !ui.window->engine().isRunning(); });
        }
        UserPrompt::setActionHandler({});
        // The window goes before the servers, so its engine is never left with a server that
        // vanished during clean-up.
        ui.window.reset();
        apptest::settle();
        servers.clear();
    }

    tvtest::JackTestServer& startServer(int rate)
    {
        tvtest::JackTestServer::Options options;
        options.rate = rate;
        options.period = 512;
        // Servers are held by pointer, so a reference returned earlier stays valid when a later
        // start makes the vector grow.
        servers.push_back(std::make_unique<tvtest::JackTestServer>(options));
        std::string error;
        EXPECT_TRUE(servers.back()->start(&error)) << error;
        return *servers.back();
    }

    MainWindow& openWithJack(int settingsRate, std::function<void(AppSettings&)> tweak = {})
    {
        // The period of 512 is the same as in startServer, so only the rate can differ between
        // settings and server. open() also runs the start-up events, so nextAnswer must be set
        // before this call if a start-up report is expected.
        ui.folder.writeJackDevices(settingsRate, 512, std::move(tweak));
        return ui.open();
    }

    bool waitForMode(int mode, int ms = 5000)
    {
        return apptest::waitFor([&] { return ui.window->mode() == mode; }, ms);
    }

    // Joins every report so far, for use in failure messages: a wrong count or text then shows
    // what the window really said.
    std::string shown() const
    {
        QStringList all;
        for (const UserPrompt::Request& r : reports)
            all << r.text;
        return all.join(QStringLiteral(" | ")).toStdString();
    }

    tvtest::EnvironmentOverride environment;
    std::vector<std::unique_ptr<tvtest::JackTestServer>> servers; // declared before the window: stopped after it
    apptest::WindowUnderTest ui;
    std::vector<UserPrompt::Request> reports;
    // Which button the next report is answered with; "Fechar" when unset.
    std::function<QString(const UserPrompt::Request&)> nextAnswer;
};

TEST_F(AudioProblemsTest, NoServerAtStartUpSaysSoAndRetryFindsTheServerOnceItRuns)
{
    tvtest::JackTestServer* started = nullptr;
    nextAnswer = [&](const UserPrompt::Request&) {
        // The server starts while the report is still waiting for its answer, so it is already
        // running when the window acts on the retry.
        started = &startServer(22050); // the user starts the server, then retries
        return kRetry;
    };
    MainWindow& window = openWithJack(22050);
    apptest::settle();

    // Only the presence of a report is required here, so that front() is valid. That there was
    // exactly one is checked after the retry has reached Idle, when a second failure would have
    // shown.
    ASSERT_GE(reports.size(), 1u);
    const UserPrompt::Request& first = reports.front();
    EXPECT_TRUE(first.text.startsWith(QStringLiteral("O servidor JACK não está a correr"))) << shown();
    EXPECT_FALSE(first.text.contains(QStringLiteral("definições dos dispositivos"))) << "not a settings problem";
    EXPECT_EQ(first.kind, UserPrompt::Kind::Warning);
    EXPECT_EQ(first.buttonTexts, (QStringList { kOptions, kRetry, kTroubleshooting, kClose }));
    EXPECT_EQ(first.defaultIndex, 0) << "Enter opens the options, as the dialog used to open by itself";

    ASSERT_NE(started, nullptr);
    ASSERT_TRUE(waitForMode(Idle)) << shown();
    EXPECT_EQ(reports.size(), 1u) << shown();
    EXPECT_FALSE(window.settings().settingsInvalid);
    EXPECT_EQ(window.widgets().startFeedbackButton->state(), ActionButton::Enabled);
    QTest::mouseClick(window.widgets().startFeedbackButton, Qt::LeftButton);
    EXPECT_TRUE(waitForMode(Feedback)) << shown();
}

TEST_F(AudioProblemsTest, NoServerWhenStartingFeedbackNamesTheServerNotTheSettings)
{
    tvtest::JackTestServer& server = startServer(22050);
    MainWindow& window = openWithJack(22050);
    ASSERT_EQ(window.mode(), Idle) << shown();
    // The server goes only after the window reached Idle with it, so the failure belongs to the
    // click on the start button and not to start-up.
    server.stop();

    QTest::mouseClick(window.widgets().startFeedbackButton, Qt::LeftButton);
    apptest::settle();

    ASSERT_EQ(reports.size(), 1u) << shown();
    EXPECT_TRUE(reports[0].text.startsWith(QStringLiteral("O servidor JACK não está a correr"))) << shown();
    EXPECT_EQ(reports[0].kind, UserPrompt::Kind::Critical);
    EXPECT_EQ(reports[0].buttonTexts, (QStringList { kRetry, kOptions, kTroubleshooting, kClose }));
    EXPECT_EQ(reports[0].defaultIndex, 3) << "Enter only closes";
    EXPECT_EQ(window.mode(), Idle);
}

TEST_F(AudioProblemsTest, AServerAtAnotherRateNamesBothRatesAndOptionsOpensTheDialog)
{
    startServer(48000);
    // Answering with the options opens a modal dialog. ui.dialogs has no handler of its own here,
    // so it rejects the dialog, and the window must stay in NoDevices.
    nextAnswer = [](const UserPrompt::Request&) { return kOptions; };
    MainWindow& window = openWithJack(22050);
    apptest::settle();

    ASSERT_EQ(reports.size(), 1u) << shown();
    EXPECT_TRUE(reports[0].text.startsWith(QStringLiteral("O servidor corre a 48000 Hz; escolha 48000 Hz nas Opções")))
        << shown();
    EXPECT_TRUE(reports[0].text.contains(QStringLiteral("22050 Hz"))) << shown();
    EXPECT_EQ(reports[0].kind, UserPrompt::Kind::Warning);
    EXPECT_EQ(reports[0].buttonTexts, (QStringList { kOptions, kTroubleshooting, kClose }));
    EXPECT_TRUE(apptest::waitFor([&] { return !ui.dialogs.seen.isEmpty(); }));
    EXPECT_EQ(ui.dialogs.seen, QStringList { QStringLiteral("AppOptions") });
    EXPECT_EQ(window.mode(), NoDevices) << "the dialog was cancelled";
}

TEST_F(AudioProblemsTest, AFileAtAnotherRateThanTheRunningServerSaysWhichRatesDiffer)
{
    startServer(22050);
    QTemporaryDir files;
    const QString song = QDir(files.path()).filePath(QStringLiteral("at44100.wav"));
    ASSERT_TRUE(writeWav16(song.toStdString(), 44100, 1, tvtest::harmonicTone(44100, 220.0, 0.5, 3, 0.3f)));
    MainWindow& window = openWithJack(22050, [&](AppSettings& s) { s.recentFilePath = song; });
    ASSERT_EQ(window.mode(), Idle) << shown();
    // The file reaches the panel through the recent path in the settings. If it had not been
    // loaded, the click on play would not be testing the rates.
    ASSERT_EQ(window.files().currentFile(), song);

    QTest::mouseClick(window.widgets().playFileButton, Qt::LeftButton);
    apptest::settle();

    ASSERT_EQ(reports.size(), 1u) << shown();
    const QString& text = reports[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("A frequência de amostragem deste ficheiro não é suportada")))
        << shown();
    EXPECT_TRUE(text.contains(QStringLiteral("O ficheiro está a 44100 Hz e o servidor JACK corre a 22050 Hz")))
        << shown();
    EXPECT_EQ(reports[0].kind, UserPrompt::Kind::Warning);
    EXPECT_EQ(reports[0].buttonTexts, (QStringList { kTroubleshooting, kClose }));
    EXPECT_EQ(window.mode(), Idle);
}

TEST_F(AudioProblemsTest, AServerThatDiesMidSessionSaysTheAudioStoppedAndRetryStartsAgain)
{
    tvtest::JackTestServer& first = startServer(22050);
    MainWindow& window = openWithJack(22050);
    QTest::mouseClick(window.widgets().startFeedbackButton, Qt::LeftButton);
    ASSERT_TRUE(waitForMode(Feedback)) << shown();
    // At 512 frames and 22050 Hz a cycle lasts about 23 ms, so 21 cycles are roughly half a second
    // of sound: the session is truly under way before the server dies.
    ASSERT_TRUE(apptest::waitFor([&] { return window.engine().cycleCount() > 20; }));

    nextAnswer = [&](const UserPrompt::Request&) {
        startServer(22050); // the user starts the server again
        return kRetry;
    };
    // The loss is noticed by the running window, not by a call the test makes, so the wait below
    // is 15 seconds instead of the default five.
    first.kill();
    ASSERT_TRUE(apptest::waitFor([&] { return !reports.empty(); }, 15000)) << "the window hears of it";
    // A copy, because a further report would make the vector grow and could leave a reference
    // dangling.
    const UserPrompt::Request report = reports[0];
    EXPECT_TRUE(report.text.startsWith(QStringLiteral("O servidor JACK parou durante a sessão"))) << shown();
    EXPECT_FALSE(report.text.contains(QStringLiteral("inicializar"))) << "it had started";
    EXPECT_EQ(report.kind, UserPrompt::Kind::Critical);
    EXPECT_EQ(report.buttonTexts, (QStringList { kRetry, kOptions, kTroubleshooting, kClose }));

    // The mode alone would not show that sound flows again, so the engine must also be counting
    // cycles.
    EXPECT_TRUE(apptest::waitFor([&] { return window.mode() == Feedback && window.engine().cycleCount() > 5; }))
        << "retry runs the feedback again on the new server; " << shown();
    EXPECT_EQ(reports.size(), 1u) << shown();
}

TEST_F(AudioProblemsTest, TroubleshootingOpensTheManualOrSaysItCannot)
{
    nextAnswer = [](const UserPrompt::Request&) { return kTroubleshooting; };
    MainWindow& window = openWithJack(22050); // no server: the start-up report
    apptest::settle();

    ASSERT_EQ(reports.size(), 1u) << shown();
    EXPECT_TRUE(ui.dialogs.seen.isEmpty()) << "the manual, not the options";
    // Whether a manual can be loaded depends on where the test program runs, so either outcome is
    // accepted, but one of them must be visible to the user.
    if (window.help().hasWindow()) {
        EXPECT_TRUE(window.help().window()->isVisible());
    } else {
        // Test programs have no manual beside them: the window says so.
        EXPECT_EQ(ui.prompts.texts(),
            QStringList { QStringLiteral("Não foi possível carregar o ficheiro de ajuda do Tonvera Pro") });
    }
}

} // namespace
