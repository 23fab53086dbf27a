// The clients dialog and the Progress view as the user works them, on a real
// SQLite file in a private folder: adding, renaming and removing clients
// (keeping or deleting their history), notes that survive the dialog and
// the program, the minutes and parameters the charts show for a known set of
// runs, and the CSV export from the view.
#include "AppTestSupport.h"
#include "ClientList.h"
#include "ClientsDialog.h"
#include "FileDialogs.h"
#include "PracticeDatabase.h"
#include "PracticeLog.h"
#include "ProgressView.h"
#include "UserPrompt.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <qwt_plot_barchart.h>
#include <qwt_plot_curve.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

namespace {

// A practice database in a folder of its own, opened as the window opens it.
class PracticeFile {
public:
    PracticeFile() { open(); }

    void open()
    {
        // The list and the log are built on the database object, so they are dropped before it is
        // replaced.
        log.reset();
        clients.reset();
        database = std::make_unique<PracticeDatabase>();
        // A failed open leaves this function here, with the list and the log still null.
        ASSERT_TRUE(database->open(path())) << database->takeMessage().toStdString();
        clients = std::make_unique<ClientList>(*database);
        log = std::make_unique<PracticeLog>(*database);
    }
    // The same file through a fresh connection: what a restarted program reads.
    void reopen()
    {
        log.reset();
        clients.reset();
        // The old connection is closed before open() makes a new one. Otherwise the new object
        // would be constructed while the old one still held the file.
        database.reset();
        open();
    }
    QString path() const { return dir.filePath(QStringLiteral("Practice.sqlite")); }
    QString file(const QString& name) const { return dir.filePath(name); }

    // Declared before the database, so it is destroyed after it: the folder is removed only when
    // the file in it has been closed.
    QTemporaryDir dir;
    std::unique_ptr<PracticeDatabase> database;
    std::unique_ptr<ClientList> clients;
    std::unique_ptr<PracticeLog> log;
};

// Builds a run from the values the tests vary and fixes the rest. The start is given in local time
// and stored as UTC, and minutes become seconds, so 20 minutes are stored as 1200.
PracticeRun runOf(std::optional<qint64> client, const QDateTime& startedLocal, double minutes,
                  PracticeRun::Mode mode = PracticeRun::Mode::Feedback, int delayMs = 80, int pitchPercent = 0)
{
    PracticeRun run;
    run.clientId = client;
    run.startedUtc = startedLocal.toUTC();
    run.durationS = minutes * 60.0;
    run.mode = mode;
    run.delayMs = delayMs;
    run.earDelayMs = delayMs;
    run.pitchPercent = pitchPercent;
    run.volumePercent = 70;
    run.device = QStringLiteral("system → system");
    run.sampleRateHz = 22050;
    return run;
}

class ClientsAndProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        apptest::ensureApplication();
        ASSERT_TRUE(practice.dir.isValid());
        UserPrompt::setHandler([this](const UserPrompt::Request& request) {
            messages << request.text;
            return QMessageBox::Ok;
        });
        UserPrompt::setChoiceHandler([this](const UserPrompt::Request& request) {
            questions << request.text;
            return choice;
        });
    }
    void TearDown() override
    {
        // The handlers capture this fixture, and the CSV test installs one that refers to its own
        // local variables, so none may stay behind for the next test.
        UserPrompt::setHandler({});
        UserPrompt::setChoiceHandler({});
        FileDialogs::setHandler({});
    }

    qint64 addClient(const QString& name)
    {
        // An id of 0 means that the client was not added; the tests below also rely on 0 never
        // being a real id.
        const qint64 id = practice.clients->add(name, QString(), ClientParameters());
        EXPECT_NE(id, 0) << practice.clients->lastError().toStdString();
        return id;
    }
    void logRun(const PracticeRun& run) { ASSERT_TRUE(practice.log->finish(run)) << practice.log->lastError().toStdString(); }

    QStringList listedNames(const ClientsDialog& dialog) const
    {
        QStringList names;
        for (int row = 0; row < dialog.clientList()->count(); ++row)
            names << dialog.clientList()->item(row)->text();
        return names;
    }

    PracticeFile practice;
    QStringList messages;
    QStringList questions;
    // Unless a test picks another answer, a removal question is cancelled, so nothing is deleted
    // by accident.
    int choice = ClientsDialog::CancelRemove;
};

TEST_F(ClientsAndProgressTest, TheDialogAddsAndRenamesClientsInTheFile)
{
    ClientsDialog dialog(*practice.clients, {});
    EXPECT_FALSE(dialog.addButton()->isEnabled()) << "nothing to add before a name is typed";
    EXPECT_FALSE(dialog.removeButton()->isEnabled());

    // Typed with spaces around it; the list below must show the name without them.
    QTest::keyClicks(dialog.nameEdit(), QStringLiteral("  Marta Lopes "));
    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    dialog.nameEdit()->setText(QStringLiteral("Álvaro"));
    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    // Álvaro was added last but is listed first. A plain comparison of character codes would put Á
    // after M, so this also checks that accented names sort as a reader expects.
    EXPECT_EQ(listedNames(dialog), (QStringList{QStringLiteral("Álvaro"), QStringLiteral("Marta Lopes")}));
    EXPECT_EQ(dialog.clientList()->currentItem()->text(), QStringLiteral("Álvaro")) << "the new client is chosen";

    // The list is sorted by name, so the last client is Marta, although she was added first.
    dialog.chooseClient(practice.clients->clients().back().id);
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("Marta Lopes"));
    dialog.nameEdit()->setText(QStringLiteral("Marta Lopes Sá"));
    QTest::mouseClick(dialog.renameButton(), Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();

    // Read back through a new connection, so the names must have reached the file and not just the
    // list in memory.
    practice.reopen();
    QStringList stored;
    for (const Client& client : practice.clients->clients())
        stored << client.name;
    EXPECT_EQ(stored, (QStringList{QStringLiteral("Álvaro"), QStringLiteral("Marta Lopes Sá")}));
}

// A name the list cannot take is refused with a message, and the typed text
// and the stored clients stay as they were.
TEST_F(ClientsAndProgressTest, AnUnusableNameIsRefusedAndNothingIsLost)
{
    addClient(QStringLiteral("Rui"));
    const qint64 ana = addClient(QStringLiteral("Ana"));
    struct Case {
        const char* what;
        QString typed;
        bool rename;  // rename Ana instead of adding
        QString message;
    };
    // The taken names differ from the stored "Rui" only in case, and the message must quote the
    // stored spelling, not the typed one. Only the start of each message is compared, so its
    // ending may vary.
    const Case cases[] = {
        {"blank", QStringLiteral("   "), false, QStringLiteral("Escreva o nome do cliente.")},
        {"taken", QStringLiteral("rui"), false, QStringLiteral("Já existe um cliente chamado «Rui»")},
        {"blank rename", QString(), true, QStringLiteral("Escreva o nome do cliente.")},
        {"taken rename", QStringLiteral("RUI"), true, QStringLiteral("Já existe um cliente chamado «Rui»")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // A new dialog for each case, so that text left from the refused name before it can't
        // affect the next one.
        ClientsDialog dialog(*practice.clients, {});
        dialog.chooseClient(ana);
        dialog.nameEdit()->setText(c.typed);
        // The methods are called directly because a disabled button would swallow the click: the
        // dialog doesn't enable adding while the name field is empty. Both return false when the
        // name is refused.
        EXPECT_FALSE(c.rename ? dialog.renameClient() : dialog.addClient());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.front().startsWith(c.message)) << messages.front().toStdString();
        EXPECT_EQ(dialog.nameEdit()->text(), c.typed) << "the typed name stays for correcting";
        EXPECT_EQ(listedNames(dialog), (QStringList{QStringLiteral("Ana"), QStringLiteral("Rui")}));
    }
    EXPECT_EQ(practice.clients->clients().size(), 2);
    EXPECT_EQ(practice.clients->client(ana)->name, QStringLiteral("Ana"));
}

// Removing asks first; the answer decides whether the practice goes with
// the client. Another client's practice is never touched.
TEST_F(ClientsAndProgressTest, RemovingAClientKeepsOrDeletesTheirHistoryAsChosen)
{
    struct Case {
        const char* what;
        int answer;
        bool clientRemains;
        int runsOfClientLeft;
    };
    // Each client to be removed has two runs, so the last column is 2 when they stay and 0 when
    // they go with the client.
    const Case cases[] = {
        {"cancel", ClientsDialog::CancelRemove, true, 2},
        {"keep the history", ClientsDialog::RemoveKeepingHistory, false, 2},
        {"delete the history", ClientsDialog::RemoveWithHistory, false, 0},
    };
    const QDateTime morning(QDate::currentDate().addDays(-1), QTime(9, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rounds share one database, and a name already taken is refused, so each round needs
        // names of its own.
        const QString suffix = QString::fromLatin1(c.what);
        const qint64 leaving = addClient(QStringLiteral("Leaving ") + suffix);
        const qint64 staying = addClient(QStringLiteral("Staying ") + suffix);
        logRun(runOf(leaving, morning, 20));
        logRun(runOf(leaving, morning.addDays(-1), 15, PracticeRun::Mode::Recording));
        logRun(runOf(staying, morning, 10));
        // Counted anew each round because earlier runs stay in the file. The rounds start with 3,
        // 6 and 9 runs; only the last one deletes, leaving 9 - (2 - 0) = 7.
        const int allBefore = practice.log->runs(std::nullopt, QDateTime()).size();

        ClientsDialog dialog(*practice.clients, {});
        dialog.chooseClient(leaving);
        // 0 is not a client's id, so it stands for "no signal", which is what a cancelled removal
        // must give.
        qint64 removedSignal = 0;
        QObject::connect(&dialog, &ClientsDialog::clientRemoved, [&](qint64 id) { removedSignal = id; });
        questions.clear();
        choice = c.answer;
        QTest::mouseClick(dialog.removeButton(), Qt::LeftButton);

        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions.front().contains(QStringLiteral("Leaving ") + suffix));
        EXPECT_EQ(practice.clients->client(leaving).has_value(), c.clientRemains);
        EXPECT_EQ(listedNames(dialog).contains(QStringLiteral("Leaving ") + suffix), c.clientRemains);
        EXPECT_EQ(removedSignal, c.clientRemains ? 0 : leaving);
        practice.reopen();
        // Runs that are kept can still be found under the id of the client who is gone.
        EXPECT_EQ(practice.log->runs(leaving, QDateTime()).size(), c.runsOfClientLeft);
        EXPECT_EQ(practice.log->runs(staying, QDateTime()).size(), 1);
        EXPECT_EQ(practice.log->runs(std::nullopt, QDateTime()).size(), allBefore - (2 - c.runsOfClientLeft));
        EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    }
}

TEST_F(ClientsAndProgressTest, NotesAreKeptWhenAnotherClientIsChosenAndWhenTheDialogCloses)
{
    const qint64 ana = addClient(QStringLiteral("Ana"));
    const qint64 rui = addClient(QStringLiteral("Rui"));
    {
        ClientsDialog dialog(*practice.clients, {});
        dialog.show();
        dialog.chooseClient(ana);
        QTest::keyClicks(dialog.notesEdit(), QStringLiteral("gaguez; 80 ms ajuda"));
        // Choosing Rui is what must save Ana's notes; there is no save step in between. Rui's
        // notes are saved by reject() below, so even leaving the dialog as Cancel would keeps
        // them.
        dialog.chooseClient(rui);
        EXPECT_TRUE(dialog.notesEdit()->toPlainText().isEmpty()) << "each client shows their own notes";
        QTest::keyClicks(dialog.notesEdit(), QStringLiteral("treina em casa"));
        dialog.reject();
    }
    practice.reopen();
    EXPECT_EQ(practice.clients->client(ana)->notes, QStringLiteral("gaguez; 80 ms ajuda"));
    EXPECT_EQ(practice.clients->client(rui)->notes, QStringLiteral("treina em casa"));
}

// The bars are the minutes of each day of the period, from the log, for the
// client shown only; runs before the period are left out; the parameters
// chart has a point per feedback or recording run.
TEST_F(ClientsAndProgressTest, TheChartsShowTheClientsMinutesPerDayAndParametersForAKnownSetOfRuns)
{
    const qint64 ana = addClient(QStringLiteral("Ana"));
    const qint64 rui = addClient(QStringLiteral("Rui"));
    // A fixed day is passed to the view as today, so the expected bars don't depend on when the
    // test runs.
    const QDate today(2026, 12, 14);
    const auto at = [&](int daysAgo, int hour) { return QDateTime(today.addDays(-daysAgo), QTime(hour, 0)); };
    logRun(runOf(ana, at(0, 9), 5, PracticeRun::Mode::Feedback, 60, 0));
    logRun(runOf(ana, at(2, 9), 20, PracticeRun::Mode::Feedback, 100, -25));
    logRun(runOf(ana, at(2, 18), 10, PracticeRun::Mode::Recording, 120, 50));
    // Playback counts towards the minutes of the day but has no point in the parameters chart, so
    // this day has three runs and two points.
    logRun(runOf(ana, at(2, 19), 3, PracticeRun::Mode::Playback, 40, 0));
    logRun(runOf(ana, at(40, 9), 12, PracticeRun::Mode::Feedback, 180, 100));
    logRun(runOf(ana, at(70, 9), 30));  // before an eight-week period
    logRun(runOf(rui, at(0, 10), 45));  // another client
    logRun(runOf(std::nullopt, at(1, 10), 25));

    ProgressView view(*practice.clients, *practice.log, {});
    view.showClient(ana, today);
    EXPECT_TRUE(view.windowTitle().contains(QStringLiteral("Ana")));
    // The period includes today, hence the minus one: eight weeks are 56 days and begin 55 days
    // back. The run of 40 days ago falls inside and the one of 70 days ago outside.
    ASSERT_EQ(view.firstDay(), today.addDays(-(ProgressView::kDefaultWeeks * 7 - 1)));

    // Reads the chart as it is now: the number of bars, and the height of those that are not zero,
    // by day index. Rounding x down gives the day even if a bar is drawn off the start of its day.
    const auto bars = [&] {
        std::map<int, double> nonZero;
        const QwtPlotBarChart* chart = view.minutesBars();
        for (size_t i = 0; i < chart->dataSize(); ++i) {
            const QPointF bar = chart->sample(int(i));
            if (bar.y() != 0.0)
                nonZero[int(std::floor(bar.x()))] = bar.y();
        }
        return std::make_pair(chart->dataSize(), nonZero);
    };
    // The index of today, as day 0 is the first of the period; a run n days ago belongs at lastDay
    // - n.
    const int lastDay = ProgressView::kDefaultWeeks * 7 - 1;
    auto [days, minutes] = bars();
    EXPECT_EQ(days, size_t(lastDay + 1)) << "one bar per day, empty days included";
    // Two days ago adds up to 20 + 10 + 3 = 33 minutes. Rui's 45 minutes today and the 25 without
    // a client must not appear.
    const std::map<int, double> expected{{lastDay, 5.0}, {lastDay - 2, 33.0}, {lastDay - 40, 12.0}};
    EXPECT_EQ(minutes, expected);

    // Delay and pitch of the feedback and recording runs, oldest first; the playback has none.
    const QwtPlotCurve* delays = view.delayCurve();
    const QwtPlotCurve* pitches = view.pitchCurve();
    ASSERT_EQ(delays->dataSize(), 4u);
    ASSERT_EQ(pitches->dataSize(), 4u);
    // Oldest first: 40 days ago, then two days ago at 9:00 and at 18:00, then today.
    const double delaysSeen[] = {180, 100, 120, 60};
    const double pitchesSeen[] = {100, -25, 50, 0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(delays->sample(i).y(), delaysSeen[i]);
        EXPECT_EQ(pitches->sample(i).y(), pitchesSeen[i]);
    }
    // In an eight-week period this run of two days ago at 9:00 lies at 55 - 2 + 0.375 = 53.375.
    EXPECT_NEAR(delays->sample(1).x(), lastDay - 2 + 9.0 / 24.0, 1e-6) << "placed on its day at its hour";

    // The list: the period's runs, newest first.
    ASSERT_EQ(view.runList()->topLevelItemCount(), 5);
    // All five runs of the period are listed, playback included. After today's run come those of
    // two days ago from the latest back: playback at 19:00, then the recording at 18:00.
    EXPECT_EQ(view.runList()->topLevelItem(0)->text(0), at(0, 9).toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    EXPECT_EQ(view.runList()->topLevelItem(0)->text(1), QStringLiteral("5:00"));
    EXPECT_EQ(view.runList()->topLevelItem(1)->text(2), QStringLiteral("Reprodução"));
    EXPECT_EQ(view.runList()->topLevelItem(2)->text(2), QStringLiteral("Gravação"));

    // A longer period takes in the older run.
    view.showWeeks(13);
    std::tie(days, minutes) = bars();
    // Thirteen weeks are 91 days, which now reach the run of 70 days ago at index 91 - 1 - 70 =
    // 20. The other practice days are still there, so four bars are not zero.
    EXPECT_EQ(days, size_t(13 * 7));
    // Checked before the lookup below, because operator[] would add a missing day to the map.
    EXPECT_EQ(minutes.size(), 4u);
    EXPECT_EQ(minutes[13 * 7 - 1 - 70], 30.0);

    // Without a client: everyone's practice.
    view.showWeeks(ProgressView::kDefaultWeeks);
    view.showClient(std::nullopt, today);
    std::tie(days, minutes) = bars();
    // Today is now Ana's 5 plus Rui's 45 minutes, and yesterday's 25 without a client appear. The
    // run of 70 days ago is out again, as the period is back to its default.
    const std::map<int, double> everyone{{lastDay, 50.0}, {lastDay - 1, 25.0}, {lastDay - 2, 33.0}, {lastDay - 40, 12.0}};
    EXPECT_EQ(minutes, everyone);
}

TEST_F(ClientsAndProgressTest, TheViewExportsTheClientsLogAsCsvThroughASaveDialog)
{
    const qint64 ana = addClient(QStringLiteral("Ana"));
    const qint64 rui = addClient(QStringLiteral("Rui"));
    // Here the view is given no day of its own, so the runs are placed relative to the current
    // date.
    const QDateTime morning(QDate::currentDate(), QTime(9, 0));
    logRun(runOf(ana, morning, 20));
    logRun(runOf(ana, morning.addDays(-3), 12, PracticeRun::Mode::Recording));
    logRun(runOf(rui, morning, 7));

    ProgressView view(*practice.clients, *practice.log, {});
    view.showClient(ana);
    QByteArray expected;
    {
        QBuffer buffer(&expected);
        buffer.open(QIODevice::WriteOnly);
        // The log itself writes the expected bytes, so this test checks that the view exports the
        // right client's log unchanged, not how the CSV is laid out.
        ASSERT_TRUE(practice.log->writeCsv(ana, buffer));
    }
    ASSERT_EQ(expected.count('\n'), 3) << "a header and Ana's two runs";

    QString answer = practice.file(QStringLiteral("ana.csv"));
    std::vector<FileDialogs::Request> asked;
    // The handler reads answer by reference, so the later steps change what the dialog returns
    // simply by assigning to it.
    FileDialogs::setHandler([&](const FileDialogs::Request& request) {
        asked.push_back(request);
        return answer;
    });
    QTest::mouseClick(view.exportButton(), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().kind, FileDialogs::Kind::Save);
    EXPECT_TRUE(asked.front().proposal.endsWith(QStringLiteral("Ana.csv"))) << asked.front().proposal.toStdString();
    QFile written(answer);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), expected);
    // Closed before the next export. The object keeps the path it was made with, so opening it
    // again below still reads the first ana.csv, even though answer has changed by then.
    written.close();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();

    // A place that cannot be written: a message, and an earlier export stays whole.
    answer = practice.file(QStringLiteral("no-such-folder/ana.csv"));
    // Failure and cancelling both return false; what tells them apart is the message, which must
    // name the place that could not be written.
    EXPECT_FALSE(view.exportCsv());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QStringLiteral("no-such-folder"))) << messages.front().toStdString();
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), expected);

    // Cancelling the dialog writes nothing and says nothing.
    answer.clear();
    // Cleared so that the check below sees only what the cancelled dialog might say, not the
    // message of the failed export.
    messages.clear();
    EXPECT_FALSE(view.exportCsv());
    EXPECT_TRUE(messages.isEmpty());
}

// A recording that has gone from its folder is named, not played.
TEST_F(ClientsAndProgressTest, AMissingRecordingIsNamedAndNotPlayed)
{
    const qint64 ana = addClient(QStringLiteral("Ana"));
    PracticeRun run = runOf(ana, QDateTime::currentDateTime().addSecs(-3600), 4, PracticeRun::Mode::Recording);
    // Only the path is stored with the run; no file is ever created there, which makes the
    // recording missing.
    run.recordingFile = practice.file(QStringLiteral("2026-12-14_001.wav"));
    logRun(run);
    QStringList played;
    // Takes the place of the player and reports success, so any path that gets this far would show
    // up in played.
    ProgressView view(*practice.clients, *practice.log, [&](const QString& path) {
        played << path;
        return true;
    });
    view.showClient(ana);
    ASSERT_EQ(view.runList()->topLevelItemCount(), 1);
    EXPECT_FALSE(view.playButton()->isEnabled()) << "nothing chosen yet";
    view.runList()->setCurrentItem(view.runList()->topLevelItem(0));
    // The button depends on a run with a recording being chosen, not on its file being there. The
    // missing file comes to light only at the click, with a message instead of a call to the
    // player.
    ASSERT_TRUE(view.playButton()->isEnabled());
    QTest::mouseClick(view.playButton(), Qt::LeftButton);
    EXPECT_TRUE(played.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QStringLiteral("2026-12-14_001.wav")));
}

} // namespace
