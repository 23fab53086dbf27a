/*
 * Checks the practice log from the first write of a run to its reports. A run goes in with
 * begin(), which returns its id or 0 on failure, is kept current with update() and gets its final
 * values with finish(). runs(), minutesPerDay() and writeCsv() read the same rows back. For these
 * readers an empty client means all clients, while in a stored run it means that the run belongs
 * to nobody. Start times are stored in UTC, but days are counted in local time. The last test
 * fills a small disk to see that a failed write costs no earlier run.
 */
#include "ClientList.h"
#include "PracticeDatabase.h"
#include "PracticeLog.h"
#include "PracticeTestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>

using namespace PracticeTestFiles;

namespace {

class PracticeLogTest : public OpenPracticeFile {};

// Compares field by field with EXPECT, so one failure does not hide the next. The id is left out,
// and callers that care compare it themselves. Doubles may differ by rounding in the last places.
void expectSameRun(const PracticeRun& stored, const PracticeRun& written)
{
    EXPECT_EQ(stored.clientId, written.clientId);
    EXPECT_EQ(stored.startedUtc, written.startedUtc);
    EXPECT_DOUBLE_EQ(stored.durationS, written.durationS);
    EXPECT_EQ(stored.mode, written.mode);
    EXPECT_EQ(stored.delayMs, written.delayMs);
    EXPECT_DOUBLE_EQ(stored.earDelayMs, written.earDelayMs);
    EXPECT_EQ(stored.pitchPercent, written.pitchPercent);
    EXPECT_EQ(stored.volumePercent, written.volumePercent);
    EXPECT_EQ(stored.algorithm, written.algorithm);
    EXPECT_EQ(stored.compensatedDelay, written.compensatedDelay);
    EXPECT_EQ(stored.device, written.device);
    EXPECT_EQ(stored.sampleRateHz, written.sampleRateHz);
    EXPECT_EQ(stored.xruns, written.xruns);
    EXPECT_EQ(stored.recordingFile, written.recordingFile);
}

TEST_F(PracticeLogTest, RunIsBegunUpdatedAndFinishedWithEveryField)
{
    const qint64 client = clients_.add(QStringLiteral("Rita"), QString(), ClientParameters{});
    // The 250 ms are there to show that milliseconds survive storage, since the whole start time
    // is compared.
    const QDateTime started(QDate(2026, 12, 14), QTime(10, 0, 0, 250), Qt::UTC);
    for (PracticeRun::Mode mode : {PracticeRun::Mode::Feedback, PracticeRun::Mode::Recording,
                                   PracticeRun::Mode::Playback}) {
        SCOPED_TRACE(static_cast<int>(mode));
        PracticeRun run = sampleRun(mode, client, started);
        run.durationS = 0.0;
        run.xruns = 0;
        run.id = log_.begin(run);
        ASSERT_GT(run.id, 0);

        // update() takes just the duration and the xrun count, enough for a run still in progress.
        // The other fields wait for finish().
        ASSERT_TRUE(log_.update(run.id, 60.0, 1));
        // The three runs share one start time, so last() is the newest only while equal times come
        // back in the order they were begun.
        QVector<PracticeRun> stored = log_.runs(client, started);
        ASSERT_FALSE(stored.isEmpty());
        EXPECT_DOUBLE_EQ(stored.last().durationS, 60.0);
        EXPECT_EQ(stored.last().xruns, 1);

        run.durationS = 91.75;
        run.xruns = 4;
        // Changed after begin() and not covered by update(), so it reads back right only if
        // finish() stores it as well.
        run.earDelayMs = 101.25;
        ASSERT_TRUE(log_.finish(run));
        stored = log_.runs(client, started);
        ASSERT_FALSE(stored.isEmpty());
        EXPECT_EQ(stored.last().id, run.id);
        expectSameRun(stored.last(), run);
    }
    // One row for each mode: update() and finish() changed rows and added none.
    EXPECT_EQ(log_.runs(client, QDateTime()).size(), 3);
}

TEST_F(PracticeLogTest, RunsAreChosenByClientAndStartTime)
{
    const qint64 a = clients_.add(QStringLiteral("A"), QString(), ClientParameters{});
    const qint64 b = clients_.add(QStringLiteral("B"), QString(), ClientParameters{});
    const QDateTime t0(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    // Written out of order: the log reads them back in time order.
    log_.begin(sampleRun(PracticeRun::Mode::Feedback, a, t0.addDays(2)));
    log_.begin(sampleRun(PracticeRun::Mode::Feedback, a, t0));
    log_.begin(sampleRun(PracticeRun::Mode::Feedback, b, t0.addDays(1)));
    log_.begin(sampleRun(PracticeRun::Mode::Feedback, std::nullopt, t0.addDays(3)));

    const QVector<PracticeRun> ofA = log_.runs(a, QDateTime());
    ASSERT_EQ(ofA.size(), 2);
    EXPECT_EQ(ofA[0].startedUtc, t0);
    EXPECT_EQ(ofA[1].startedUtc, t0.addDays(2));
    // One second after t0 shuts out the run at t0 and leaves the one two days later.
    EXPECT_EQ(log_.runs(a, t0.addSecs(1)).size(), 1);
    EXPECT_EQ(log_.runs(b, QDateTime()).size(), 1);
    // Two of A, one of B and one that belongs to nobody.
    EXPECT_EQ(log_.runs(std::nullopt, QDateTime()).size(), 4);
    EXPECT_EQ(log_.runs(std::nullopt, t0.addDays(3)).size(), 1) << "the start is included";
}

TEST_F(PracticeLogTest, MinutesPerDayListsEveryLocalDayOfTheSpan)
{
    const qint64 a = clients_.add(QStringLiteral("A"), QString(), ClientParameters{});
    const QDate monday(2026, 12, 7);
    // Turns a local hour into the UTC time a run is stored with. Where local time is one hour
    // ahead of UTC, midnight on Wednesday is stored as 23:00 on Tuesday, so days must be split
    // after converting back.
    auto at = [](QDate day, int hour) { return QDateTime(day, QTime(hour, 0), Qt::LocalTime).toUTC(); };
    const struct {
        QDate day;
        int hour;
        double durationS;
        std::optional<qint64> client;
    } runs[] = {
        {monday, 9, 600, a}, {monday, 18, 300, a}, {monday.addDays(2), 0, 1200, a},
        {monday.addDays(2), 23, 90, a}, {monday.addDays(-1), 23, 999, a},  // before the span
        {monday, 10, 6000, std::nullopt},                                   // nobody's
    };
    for (const auto& r : runs) {
        PracticeRun run = sampleRun(PracticeRun::Mode::Feedback, r.client, at(r.day, r.hour));
        run.durationS = r.durationS;
        ASSERT_GT(log_.begin(run), 0);
    }
    // Both ends count, so Monday to Thursday gives four entries, and days without practice are
    // listed with 0 instead of being left out.
    const auto days = log_.minutesPerDay(a, monday, monday.addDays(3));
    ASSERT_EQ(days.size(), 4);
    // Monday is 600 + 300 = 900 s, or 15 minutes. Wednesday is 1200 + 90 = 1290 s, or 21.5, from
    // runs at 0:00 and 23:00 that both belong to that day.
    const double expected[] = {15.0, 0.0, 21.5, 0.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(days[i].first, monday.addDays(i));
        EXPECT_DOUBLE_EQ(days[i].second, expected[i]) << i;
    }
    // Without a client, nobody's run counts too: 600 + 300 + 6000 = 6900 s, or 115 minutes.
    EXPECT_DOUBLE_EQ(log_.minutesPerDay(std::nullopt, monday, monday)[0].second, 115.0);
    // A span that ends before it starts gives an empty list.
    EXPECT_TRUE(log_.minutesPerDay(a, monday, monday.addDays(-1)).isEmpty());
}

TEST_F(PracticeLogTest, CsvHoldsEveryRunOfTheClientQuotedWhereNeeded)
{
    // The comma and the quotes in the name both force quoting in the CSV.
    const qint64 ana = clients_.add(QStringLiteral("Ana, \"a pequena\""), QString(), ClientParameters{});
    const qint64 rui = clients_.add(QStringLiteral("Rui"), QString(), ClientParameters{});
    PracticeRun first = sampleRun(PracticeRun::Mode::Recording, ana, QDateTime(QDate(2026, 12, 1), QTime(8, 30), Qt::UTC));
    first.recordingFile = QStringLiteral("/home/ana/Gravações Tonvera Pro/Ana/2026-12-01_001.wav");
    PracticeRun second = sampleRun(PracticeRun::Mode::Feedback, ana, QDateTime(QDate(2026, 12, 2), QTime(19, 5, 7), Qt::UTC));
    second.algorithm = 0;
    second.compensatedDelay = false;
    second.device = QStringLiteral("system → system");
    second.durationS = 1199.96;
    PracticeRun other = sampleRun(PracticeRun::Mode::Playback, rui, first.startedUtc);
    // Begun out of time order, while the file must list first before second. The run of the other
    // client must not appear in Ana's file.
    for (const PracticeRun& run : {second, first, other})
        ASSERT_GT(log_.begin(run), 0);

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_TRUE(log_.writeCsv(ana, out));
    const QString text = QString::fromUtf8(out.data());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // A heading and two runs, plus the empty piece that split() leaves after the final line
    // ending.
    ASSERT_EQ(lines.size(), 4) << text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("started_utc,client,mode,duration_s,delay_ms,ear_delay_ms,pitch_percent,"
                                       "volume_percent,algorithm,compensated_delay,device,sample_rate_hz,xruns,"
                                       "recording_file"));
    // A field with a comma or a quote is put in quotes and its own quotes are doubled. Spaces and
    // accents alone do not call for it, as the path at the end shows.
    EXPECT_EQ(lines[1], QStringLiteral("2026-12-01T08:30:00.000Z,\"Ana, \"\"a pequena\"\"\",recording,125.3,95,96.5,"
                                       "-42,77,frequency,yes,\"USB, headset \"\"A\"\" → system\",44100,3,"
                                       "/home/ana/Gravações Tonvera Pro/Ana/2026-12-01_001.wav"));
    // 1199.96 s is rounded to one decimal, giving 1200.0. Algorithm 0 is written as "time", and
    // the missing recording file leaves the line ending in a comma.
    EXPECT_EQ(lines[2], QStringLiteral("2026-12-02T19:05:07.000Z,\"Ana, \"\"a pequena\"\"\",feedback,1200.0,95,96.5,"
                                       "-42,77,time,no,system → system,44100,3,"));
    EXPECT_EQ(lines[3], QString()) << "the last line ends too";

    // Every client's runs; a removed client's kept runs have no name.
    ASSERT_TRUE(clients_.remove(rui, ClientList::History::Keep));
    QBuffer all;
    all.open(QIODevice::WriteOnly);
    ASSERT_TRUE(log_.writeCsv(std::nullopt, all));
    const QStringList allLines = QString::fromUtf8(all.data()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(allLines.size(), 5);
    // Ana's run has the same start time but was begun earlier, so the removed client's run is at
    // index 2. The two commas in a row are its empty name.
    EXPECT_TRUE(allLines[2].startsWith(QStringLiteral("2026-12-01T08:30:00.000Z,,playback,")))
        << allLines[2].toStdString();
}

// A disk that fills up: what was logged before stays, the failed write
// says so, and the file is whole once room returns.
TEST_F(PracticeLogTest, FullDiskLosesNothingAlreadyLogged)
{
    QTemporaryDir mountPoint;
    const QByteArray where = QFile::encodeName(mountPoint.path());
    if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "this test needs to mount a small tmpfs (root in a container that allows it)";
    // Unmounts on every way out of the test, a failed ASSERT included. It is declared after
    // mountPoint and so is destroyed before it, which lets the folder be deleted. MNT_DETACH works
    // even if a file there is still open.
    struct Unmount {
        QByteArray where;
        ~Unmount() { ::umount2(where.constData(), MNT_DETACH); }
    } unmount{where};

    const QString path = mountPoint.filePath(QStringLiteral("Practice.sqlite"));
    QVector<PracticeRun> written;
    {
        PracticeDatabase database;
        ASSERT_TRUE(database.open(path));
        PracticeLog log(database);
        const qint64 client = ClientList(database).add(QStringLiteral("Cheio"), QString(), ClientParameters{});
        const QDateTime t0 = QDateTime::currentDateTimeUtc();
        // Fill the disk but for a few pages with a file of somebody else's.
        {
            // Written after the database exists, so its tables are already on the disk. With 200
            // KiB available, the filler takes 160 and leaves 40 for the runs.
            QFile filler(mountPoint.filePath(QStringLiteral("filler")));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            const qint64 room = QStorageInfo(mountPoint.path()).bytesAvailable();
            filler.write(QByteArray(int(room - 40 * 1024), 'f'));
        }
        for (int i = 0; i < 4; ++i) {
            PracticeRun run = sampleRun(PracticeRun::Mode::Feedback, client, t0.addSecs(i));
            run.id = log.begin(run);
            ASSERT_GT(run.id, 0) << i;
            written.append(run);
        }
        // Long device names until the disk is full.
        int failures = 0;
        // 400 runs of 2000 characters are 800,000 bytes, far more than the 256 KiB disk holds, so
        // a write must fail before the loop ends.
        for (int i = 0; i < 400 && failures == 0; ++i) {
            PracticeRun run = sampleRun(PracticeRun::Mode::Feedback, client, t0.addSecs(100 + i));
            run.device = QString(2000, QLatin1Char('d'));
            run.id = log.begin(run);
            if (run.id == 0) {
                ++failures;
                EXPECT_FALSE(log.lastError().isEmpty());
            } else {
                // Only runs that got an id are expected later; the failed one must leave no trace.
                written.append(run);
            }
        }
        ASSERT_EQ(failures, 1) << "the disk never filled";
        // Updates to a stored run fail or succeed whole.
        log.update(written[0].id, 999.0, 9);
    }
    // Room again.
    ASSERT_TRUE(QFile::remove(mountPoint.filePath(QStringLiteral("filler"))));
    PracticeDatabase database;
    ASSERT_TRUE(database.open(path));
    EXPECT_TRUE(database.takeMessage().isEmpty()) << "the file is whole: nothing was moved aside";
    PracticeLog log(database);
    const QVector<PracticeRun> stored = log.runs(std::nullopt, QDateTime());
    // Equal counts mean that no logged run was lost and that the failed one was not half stored.
    ASSERT_EQ(stored.size(), written.size());
    // Starts at 1 because run 0 may carry the update. The start times rise in the order of
    // writing, so both lists line up.
    for (int i = 1; i < stored.size(); ++i)
        expectSameRun(stored[i], written[i]);
    EXPECT_TRUE(stored[0].durationS == 999.0 || stored[0].durationS == written[0].durationS);
    EXPECT_GT(log.begin(sampleRun(PracticeRun::Mode::Feedback, std::nullopt, QDateTime::currentDateTimeUtc())), 0);
}

}  // namespace
