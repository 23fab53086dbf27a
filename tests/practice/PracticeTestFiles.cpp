/*
 * Reads and writes whole files for the practice tests and works on SQLite files through a
 * short-lived connection of its own. execOn and userVersion both go through withConnection, and
 * writeVersionOneFile goes through execOn. The test environment at the end must be set up before a
 * test opens a database, which gtest sees to by running global environments first.
 */
#include "PracticeTestFiles.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

namespace PracticeTestFiles {

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A failed ASSERT leaves only this function; the calling test is marked failed but goes on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

namespace {
template <typename Body>
void withConnection(const QString& path, Body body)
{
    const QString name = QStringLiteral("practice_test_side_connection");
    {
        // The handle lives in an inner block because removeDatabase must come after the last copy
        // of it is gone; otherwise Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        body(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
}  // namespace

void execOn(const QString& path, const QStringList& statements)
{
    withConnection(path, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        // The first failing statement leaves the lambda, so later ones are not run, and
        // withConnection still closes the file.
        for (const QString& statement : statements)
            ASSERT_TRUE(query.exec(statement)) << statement.toStdString() << ": "
                                               << query.lastError().text().toStdString();
    });
}

int userVersion(const QString& path)
{
    int version = -1;
    withConnection(path, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("PRAGMA user_version")) && query.next())
            version = query.value(0).toInt();
    });
    return version;
}

void writeVersionOneFile(const QString& path)
{
    // The path must not hold these tables yet, as CREATE TABLE would fail. The run's client_id 1
    // is the id AUTOINCREMENT gives the first client inserted.
    execOn(path, {
        QStringLiteral("CREATE TABLE clients (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL,"
                       " notes TEXT NOT NULL DEFAULT '', delay_ms INTEGER NOT NULL, pitch_percent INTEGER NOT NULL,"
                       " volume_percent INTEGER NOT NULL, algorithm INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE runs (id INTEGER PRIMARY KEY AUTOINCREMENT, client_id INTEGER,"
                       " started_utc TEXT NOT NULL, duration_s REAL NOT NULL DEFAULT 0, mode INTEGER NOT NULL,"
                       " delay_ms INTEGER NOT NULL, ear_delay_ms REAL NOT NULL, pitch_percent INTEGER NOT NULL,"
                       " volume_percent INTEGER NOT NULL, algorithm INTEGER NOT NULL,"
                       " device TEXT NOT NULL DEFAULT '', sample_rate_hz INTEGER NOT NULL,"
                       " xruns INTEGER NOT NULL DEFAULT 0, recording_file TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE INDEX runs_by_client ON runs (client_id, started_utc)"),
        QStringLiteral("INSERT INTO clients (name, notes, delay_ms, pitch_percent, volume_percent, algorithm)"
                       " VALUES ('Inês', 'gagueira desde os 6', 120, -30, 70, 1)"),
        QStringLiteral("INSERT INTO runs (client_id, started_utc, duration_s, mode, delay_ms, ear_delay_ms,"
                       " pitch_percent, volume_percent, algorithm, device, sample_rate_hz, xruns, recording_file)"
                       " VALUES (1, '2026-03-02T09:15:00.000Z', 1260.5, 1, 120, 236.1, -30, 70, 1,"
                       " 'system → system', 22050, 2, '/gravações/2026-03-02_001.wav')"),
        QStringLiteral("PRAGMA user_version = 1"),
    });
}

}  // namespace PracticeTestFiles

#include <QCoreApplication>

namespace {
// Qt finds its SQL driver plugins through the application object.
class CoreApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Static, because QCoreApplication keeps references to argc and argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "practice_store_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            application_ = new QCoreApplication(argc, argv);
    }
    void TearDown() override { delete application_; }

private:
    QCoreApplication* application_ = nullptr;
};
::testing::Environment* const coreApplication = ::testing::AddGlobalTestEnvironment(new CoreApplication);
}  // namespace
