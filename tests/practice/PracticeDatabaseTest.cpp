/*
 * Opens practice databases from files in different states and checks what happens to the file, the
 * message and the data. A missing file is created and an old one is upgraded in place. One that
 * cannot be used is moved aside and replaced, and a locked one or an impossible path makes open()
 * fail. After open(), takeMessage() gives the text for the user once, and keptAsidePath() tells
 * where the old file went. The tests close a database before they inspect or replace its file by
 * path, except where the open state is the point.
 */
#include "ClientList.h"
#include "PracticeDatabase.h"
#include "PracticeLog.h"
#include "PracticeTestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace PracticeTestFiles;

namespace {

// Each test gets a new fixture object and so its own empty folder, which QTemporaryDir deletes
// with its contents at the end.
class PracticeDatabaseTest : public ::testing::Test {
protected:
    QString file() const { return home_.filePath(QStringLiteral("Practice.sqlite")); }
    // The pattern needs a dot after the full name, so neither the database itself nor SQLite's
    // "-journal" file beside it is counted as kept aside.
    QStringList asideFiles() const
    {
        return QDir(home_.path()).entryList({QStringLiteral("Practice.sqlite.*")}, QDir::Files, QDir::Name);
    }

    QTemporaryDir home_;
};

TEST_F(PracticeDatabaseTest, NewFileGetsTheCurrentSchemaAndTakesClientsAndRuns)
{
    PracticeDatabase database;
    ASSERT_TRUE(database.open(file()));
    EXPECT_TRUE(database.takeMessage().isEmpty());
    EXPECT_EQ(userVersion(file()), PracticeDatabase::kSchemaVersion);

    ClientList clients(database);
    const qint64 id = clients.add(QStringLiteral("Rui"), QString(), ClientParameters{});
    ASSERT_GT(id, 0);
    PracticeLog log(database);
    EXPECT_GT(log.begin(sampleRun(PracticeRun::Mode::Feedback, id, QDateTime::currentDateTimeUtc())), 0);

    // Opened again: the same file, untouched, nothing to say.
    database.close();
    PracticeDatabase again;
    ASSERT_TRUE(again.open(file()));
    EXPECT_TRUE(again.takeMessage().isEmpty());
    EXPECT_EQ(ClientList(again).clients().size(), 1);
    EXPECT_TRUE(asideFiles().isEmpty());
}

TEST_F(PracticeDatabaseTest, SettingsFolderHoldsTheDatabase)
{
    // Only the last part of the path is exchanged. The settings file does not have to exist for
    // this.
    EXPECT_EQ(PracticeDatabase::pathBeside(QStringLiteral("/home/u/.config/Quillon Research/Tonvera Pro/Config.ini")),
              QStringLiteral("/home/u/.config/Quillon Research/Tonvera Pro/Practice.sqlite"));
}

// Whatever is wrong with the file, it is kept byte for byte under another
// name, the user is told where, and a new database takes its place.
TEST_F(PracticeDatabaseTest, UnreadableOrNewerFileIsKeptAsideAndANewOneStarted)
{
    // One way a file can be unusable: write puts it at the given path, asideKind is the word
    // expected in the name it is kept under, and messageWord a piece of the Portuguese message.
    struct Case {
        const char* what;
        std::function<void(const QString&)> write;
        const char* asideKind;
        const char* messageWord;
    };
    const std::vector<Case> cases = {
        {"not a database", [](const QString& path) { writeAll(path, QByteArray(5000, 'x')); }, "damaged",
         "danificado"},
        {"a database cut short",
         [](const QString& path) {
             // The 200 runs make the file several pages long, so that there is something to cut,
             // and it is closed before its bytes are read.
             PracticeDatabase written;
             ASSERT_TRUE(written.open(path));
             PracticeLog log(written);
             for (int i = 0; i < 200; ++i)
                 log.begin(sampleRun(PracticeRun::Mode::Feedback, std::nullopt, QDateTime::currentDateTimeUtc()));
             written.close();
             QByteArray bytes = readAll(path);
             // Half the length plus 100 bytes ends in the middle of a page. The start of the file,
             // with SQLite's header, stays intact, so the damage cannot be noticed from the
             // header's signature alone.
             bytes.truncate(bytes.size() / 2 + 100);
             // With 4096-byte pages this overwrites the whole second page and leaves the first as
             // it was.
             bytes.replace(4096, 4096, QByteArray(4096, '\xff'));
             writeAll(path, bytes);
         },
         "damaged", "danificado"},
        {"another program's database",
         [](const QString& path) { execOn(path, {QStringLiteral("CREATE TABLE notes (t TEXT)")}); }, "damaged",
         "danificado"},
        {"a newer version's file",
         [](const QString& path) {
             // Apart from its number this is a sound version one file, so user_version alone must
             // lead to "newer" and not to "damaged".
             writeVersionOneFile(path);
             execOn(path, {QStringLiteral("PRAGMA user_version = %1").arg(PracticeDatabase::kSchemaVersion + 1)});
         },
         "newer", "mais recente"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, hiding the fixture's home_, so that one case's kept file cannot
        // be taken for another's.
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("Practice.sqlite"));
        c.write(path);
        // Must be read before open(), which moves the file away and puts a new one at this path.
        const QByteArray original = readAll(path);
        ASSERT_FALSE(original.isEmpty());

        PracticeDatabase database;
        // Opening succeeds although the old file was unusable, because a new database is in place.
        // The message and the kept path are what tell the two outcomes apart.
        ASSERT_TRUE(database.open(path));
        const QString message = database.takeMessage();
        const QString aside = database.keptAsidePath();
        ASSERT_FALSE(aside.isEmpty());
        EXPECT_TRUE(QFileInfo(aside).fileName().startsWith(QStringLiteral("Practice.sqlite.%1-").arg(c.asideKind)))
            << aside.toStdString();
        EXPECT_EQ(readAll(aside), original);
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(aside))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.messageWord))) << message.toStdString();
        EXPECT_TRUE(database.takeMessage().isEmpty()) << "said once";

        // The new database works and is the current version.
        ClientList clients(database);
        EXPECT_TRUE(clients.clients().isEmpty());
        EXPECT_GT(clients.add(QStringLiteral("Ana"), QString(), ClientParameters{}), 0);
        database.close();
        EXPECT_EQ(userVersion(path), PracticeDatabase::kSchemaVersion);
        EXPECT_EQ(readAll(aside), original) << "the kept file is never written again";
    }
}

TEST_F(PracticeDatabaseTest, SecondDamagedFileDoesNotReplaceTheFirstKeptAside)
{
    writeAll(file(), QByteArray("first damaged"));
    PracticeDatabase first;
    ASSERT_TRUE(first.open(file()));
    first.close();
    writeAll(file(), QByteArray("second damaged"));
    PracticeDatabase second;
    ASSERT_TRUE(second.open(file()));
    // The two opens may be moments apart, so the names have to differ even then. The count shows
    // that neither file was replaced, and the set below that both contents survived, whichever
    // name sorts first.
    ASSERT_EQ(asideFiles().size(), 2) << asideFiles().join(QLatin1Char(' ')).toStdString();
    QSet<QByteArray> kept;
    for (const QString& name : asideFiles())
        kept.insert(readAll(home_.filePath(name)));
    EXPECT_EQ(kept, (QSet<QByteArray>{"first damaged", "second damaged"}));
}

TEST_F(PracticeDatabaseTest, FirstVersionFileIsUpgradedWithItsClientsAndRuns)
{
    writeVersionOneFile(file());
    PracticeDatabase database;
    ASSERT_TRUE(database.open(file()));
    EXPECT_TRUE(database.takeMessage().isEmpty());
    EXPECT_TRUE(asideFiles().isEmpty());
    database.close();
    EXPECT_EQ(userVersion(file()), PracticeDatabase::kSchemaVersion);
    // The second open finds a file that is already current, so the upgrade must not be applied
    // again or lose anything.
    ASSERT_TRUE(database.open(file()));

    ClientList clients(database);
    const QVector<Client> all = clients.clients();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].name, QStringLiteral("Inês"));
    EXPECT_EQ(all[0].notes, QStringLiteral("gagueira desde os 6"));
    const ClientParameters kept{120, -30, 70, 1, false};  // delays of that version were not compensated
    EXPECT_EQ(all[0].parameters, kept);

    PracticeLog log(database);
    QVector<PracticeRun> runs = log.runs(all[0].id, QDateTime());
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].startedUtc, QDateTime(QDate(2026, 3, 2), QTime(9, 15), Qt::UTC));
    EXPECT_DOUBLE_EQ(runs[0].durationS, 1260.5);
    EXPECT_EQ(runs[0].mode, PracticeRun::Mode::Recording);
    EXPECT_FALSE(runs[0].compensatedDelay);
    EXPECT_EQ(runs[0].recordingFile, QStringLiteral("/gravações/2026-03-02_001.wav"));

    // The upgraded file takes the new columns.
    ClientParameters now = kept;
    now.compensatedDelay = true;
    ASSERT_TRUE(clients.saveParameters(all[0].id, now));
    EXPECT_TRUE(clients.client(all[0].id)->parameters.compensatedDelay);
    ASSERT_GT(log.begin(sampleRun(PracticeRun::Mode::Feedback, all[0].id, QDateTime::currentDateTimeUtc())), 0);
    // Runs come back in start order, so index 1 is the run begun just now as long as the clock
    // reads later than the stored run's start.
    runs = log.runs(all[0].id, QDateTime());
    ASSERT_EQ(runs.size(), 2);
    EXPECT_TRUE(runs[1].compensatedDelay);
}

// Another copy of the program in the middle of a write holds the file
// locked: the file is whole and stays where it is.
TEST_F(PracticeDatabaseTest, FileLockedByAnotherWriterIsLeftInPlace)
{
    {
        PracticeDatabase first;
        ASSERT_TRUE(first.open(file()));
        ClientList(first).add(QStringLiteral("Ana"), QString(), ClientParameters{});
    }
    const QByteArray original = readAll(file());
    {
        // A connection of its own under its own name, standing in for the other program.
        QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(file());
        ASSERT_TRUE(holder.open());
        QSqlQuery lock(holder);
        // SQLite's strongest lock, held until the ROLLBACK below. Nothing is written under it, so
        // the file's bytes can be compared afterwards.
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));

        PracticeDatabase second;
        // A busy file must not be mistaken for a damaged one: open() gives up, and nothing is
        // moved or created.
        EXPECT_FALSE(second.open(file()));
        const QString message = second.takeMessage();
        EXPECT_TRUE(message.contains(QStringLiteral("outro programa"))) << message.toStdString();
        EXPECT_TRUE(asideFiles().isEmpty());
        EXPECT_TRUE(second.keptAsidePath().isEmpty());
        lock.exec(QStringLiteral("ROLLBACK"));
        holder.close();
    }
    // Comes after the block because Qt warns that a connection is still in use while a
    // QSqlDatabase or QSqlQuery on it is alive.
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    EXPECT_EQ(readAll(file()), original);
    PracticeDatabase again;
    ASSERT_TRUE(again.open(file()));
    EXPECT_EQ(ClientList(again).clients().size(), 1);
}

TEST_F(PracticeDatabaseTest, PlaceThatCannotHoldAFileIsReportedAndNothingIsWritten)
{
    // A folder path that runs through a plain file.
    writeAll(home_.filePath(QStringLiteral("plain")), QByteArray("x"));
    // A file used as a folder fails for root as well, which a folder without write permission
    // would not.
    PracticeDatabase database;
    EXPECT_FALSE(database.open(home_.filePath(QStringLiteral("plain/Practice.sqlite"))));
    const QString message = database.takeMessage();
    EXPECT_TRUE(message.contains(QStringLiteral("não será registada"))) << message.toStdString();
    EXPECT_FALSE(database.isOpen());
    // A log on a database that did not open can still be called: begin() answers 0, as for a
    // failed write.
    PracticeLog log(database);
    EXPECT_EQ(log.begin(sampleRun(PracticeRun::Mode::Feedback, std::nullopt, QDateTime::currentDateTimeUtc())), 0);
    EXPECT_EQ(readAll(home_.filePath(QStringLiteral("plain"))), QByteArray("x"));
}

}  // namespace
