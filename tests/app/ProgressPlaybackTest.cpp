// A recording chosen in the Progress view is played through the window's
// own playback, on the real engine and a private JACK dummy server; a
// recording asked for while the feedback runs is refused with a message and
// the feedback goes on.
#include "JackWindowTest.h"
#include "AudioEngine.h"
#include "ClientList.h"
#include "FilePanel.h"
#include "MainWindow.h"
#include "PracticeDatabase.h"
#include "PracticeLog.h"
#include "ProgressView.h"
#include "SignalAnalysis.h"
#include "TestWavFiles.h"
#include "ui_guiApp.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Joins a ProgressView to the real window by a single callback. clientWithTake() writes a WAV file
// and the log row that names it, openView() selects that row, and a click on the play button hands
// the path to the window's file panel. The clients and the log live in a database of the test's
// own.
class ProgressPlaybackTest : public apptest::JackWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(JackWindowTest::SetUp());
        ASSERT_TRUE(home.isValid());
        // The database has to be open before the client list and the log are built on it.
        ASSERT_TRUE(database.open(home.filePath(QStringLiteral("Practice.sqlite")))) << database.takeMessage().toStdString();
        clients = std::make_unique<ClientList>(database);
        log = std::make_unique<PracticeLog>(database);
    }
    void TearDown() override
    {
        stopFeedback();
        // The view goes before the window, because its playback callback holds a reference to that
        // window.
        view.reset();
        ui.window.reset();
    }

    // A client with one recorded run whose take is a real file.
    qint64 clientWithTake(const QString& take)
    {
        // The tone lasts 4 s, as the row's duration says. Failures use EXPECT here, since ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(writeWav16(take.toStdString(), kRate, 1, tvtest::harmonicTone(kRate, 200.0, 4.0, 4, 0.4f)));
        const qint64 id = clients->add(QStringLiteral("Ana"), QString(), ClientParameters());
        PracticeRun run;
        run.clientId = id;
        // Ten minutes back, so a run of 4 s lies wholly in the past.
        run.startedUtc = QDateTime::currentDateTimeUtc().addSecs(-600);
        run.durationS = 4.0;
        run.mode = PracticeRun::Mode::Recording;
        run.delayMs = 100;
        run.sampleRateHz = kRate;
        run.recordingFile = take;
        EXPECT_TRUE(log->finish(run)) << log->lastError().toStdString();
        return id;
    }
    void openView(MainWindow& window, qint64 client)
    {
        // The view gets only this function and no window. What playRecording() returns is passed
        // back to the view.
        view = std::make_unique<ProgressView>(*clients, *log,
                                              [&window](const QString& path) { return window.files().playRecording(path); });
        view->showClient(client);
        view->show();
        // One client with one run gives one row. The check also guards the next line, where
        // topLevelItem(0) of an empty list would be null.
        ASSERT_EQ(view->runList()->topLevelItemCount(), 1);
        // The play button works on the chosen run, so a row has to be current before it is
        // clicked.
        view->runList()->setCurrentItem(view->runList()->topLevelItem(0));
    }

    // Declared first and so destroyed last: the folder is removed only after the database in it is
    // gone.
    QTemporaryDir home;
    PracticeDatabase database;
    std::unique_ptr<ClientList> clients;
    std::unique_ptr<PracticeLog> log;
    std::unique_ptr<ProgressView> view;
};

TEST_F(ProgressPlaybackTest, OpeningARunsRecordingPlaysItInTheWindow)
{
    const QString take = home.filePath(QStringLiteral("2026-12-14_001.wav"));
    const qint64 ana = clientWithTake(take);
    MainWindow& window = openWithJack();
    ASSERT_EQ(window.mode(), Idle);
    openView(window, ana);

    QTest::mouseClick(view->playButton(), Qt::LeftButton);
    ASSERT_TRUE(apptest::waitFor([&] { return window.mode() == Playing; })) << ui.prompts.texts().join("; ").toStdString();
    EXPECT_EQ(window.engine().playFileName(), take);
    EXPECT_EQ(window.files().currentFile(), take);
    EXPECT_TRUE(window.form().fileEdit->text().endsWith(QStringLiteral("2026-12-14_001.wav")));
    // The position counts frames, so this waits until more than half a second has been played. The
    // mode and the file name alone would also be right for a playback that stands still.
    ASSERT_TRUE(apptest::waitFor([&] { return window.engine().playPositionFrames() > kRate / 2; }))
        << "the file is heard, not only named";
    EXPECT_TRUE(ui.prompts.shown.empty()) << ui.prompts.texts().join("; ").toStdString();
}

TEST_F(ProgressPlaybackTest, ARecordingAskedForDuringFeedbackIsRefusedAndTheFeedbackGoesOn)
{
    const QString take = home.filePath(QStringLiteral("2026-12-14_002.wav"));
    const qint64 ana = clientWithTake(take);
    MainWindow& window = openWithJack();
    window.startFeedback();
    ASSERT_TRUE(apptest::waitFor([&] { return window.mode() == Feedback; }));
    // The view is opened only once the feedback runs, so the click below meets a busy window.
    openView(window, ana);

    QTest::mouseClick(view->playButton(), Qt::LeftButton);
    apptest::settle();
    EXPECT_EQ(window.mode(), Feedback);
    EXPECT_TRUE(window.engine().isRunning());
    // Exactly one message, which also makes the look at front() below valid.
    ASSERT_EQ(ui.prompts.shown.size(), 1u);
    EXPECT_TRUE(ui.prompts.shown.front().text.startsWith(QStringLiteral("Pare o biofeedback")))
        << ui.prompts.texts().join("; ").toStdString();
    EXPECT_NE(window.files().currentFile(), take) << "the current file is left as it was";
}

} // namespace
