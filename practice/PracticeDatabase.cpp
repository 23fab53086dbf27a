/*
 * Opens the practice database file, decides whether it can be used, and lends its connection to
 * callers by name or through a transaction. Opening runs in a fixed order: connect, inspect, move
 * an unusable file aside and connect again, then create or upgrade the tables. A file is never
 * deleted or overwritten here: a damaged or newer one is renamed, and a busy one is left where it
 * is. What the user should be told gathers in message_ along the way, even when opening succeeds
 * with a new file. open_ turns true only after the last step, so a connection may exist while
 * isOpen() still says false.
 */
#include "PracticeDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <atomic>

namespace {

// Each database gets a connection of its own, so two windows (or a test and
// a window) never share one.
QString nextConnectionName()
{
    // The atomic increment gives each object a different number even when several are built at
    // once; the first name is tv_practice_1.
    static std::atomic<int> counter{0};
    return QStringLiteral("tv_practice_%1").arg(++counter);
}

// The companions SQLite keeps beside the file. A hot journal belongs to the
// file it was written for: it moves aside with it, or it would be played
// into the new database.
const char* const kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// This is the current layout, used for new files only. A column added here also needs an upgrade
// statement and a higher kSchemaVersion, or existing files will lack it.
const char* const kCreateClients =
    "CREATE TABLE clients ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " name TEXT NOT NULL,"
    " notes TEXT NOT NULL DEFAULT '',"
    " delay_ms INTEGER NOT NULL,"
    " pitch_percent INTEGER NOT NULL,"
    " volume_percent INTEGER NOT NULL,"
    " algorithm INTEGER NOT NULL,"
    " compensated_delay INTEGER NOT NULL DEFAULT 1)";

// client_id may be NULL and has no foreign key, so a run can exist without a client and can
// outlast the one it names.
const char* const kCreateRuns =
    "CREATE TABLE runs ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " client_id INTEGER,"
    " started_utc TEXT NOT NULL,"
    " duration_s REAL NOT NULL DEFAULT 0,"
    " mode INTEGER NOT NULL,"
    " delay_ms INTEGER NOT NULL,"
    " ear_delay_ms REAL NOT NULL,"
    " pitch_percent INTEGER NOT NULL,"
    " volume_percent INTEGER NOT NULL,"
    " algorithm INTEGER NOT NULL,"
    " compensated_delay INTEGER NOT NULL DEFAULT 0,"
    " device TEXT NOT NULL DEFAULT '',"
    " sample_rate_hz INTEGER NOT NULL,"
    " xruns INTEGER NOT NULL DEFAULT 0,"
    " recording_file TEXT NOT NULL DEFAULT '')";

// The Progress view and the export read one client's runs in time order.
const char* const kCreateRunsIndex = "CREATE INDEX runs_by_client ON runs (client_id, started_utc)";

// Files of the first version have no compensated-delay choice: their delays
// were ring delays, so the old rows say "not compensated".
const char* const kUpgradeFrom1[] = {
    "ALTER TABLE clients ADD COLUMN compensated_delay INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE runs ADD COLUMN compensated_delay INTEGER NOT NULL DEFAULT 0",
};

// SQLITE_BUSY and SQLITE_LOCKED: somebody else is writing.
bool isLockError(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6");
}

// Stops at the first statement that fails and leaves earlier ones in effect; undoing them is up to
// the caller's transaction.
bool execAll(QSqlDatabase& db, const QStringList& statements, QString& error)
{
    QSqlQuery query(db);
    for (const QString& statement : statements) {
        if (!query.exec(statement)) {
            error = query.lastError().text();
            return false;
        }
    }
    return true;
}

}  // namespace

// Only the name is fixed here, for the object's whole life; the connection under it is registered
// by connect() and dropped by close().
PracticeDatabase::PracticeDatabase() : connectionName_(nextConnectionName()) {}

PracticeDatabase::~PracticeDatabase()
{
    close();
}

// For "/data/tv.ini" this gives "/data/Practice.sqlite"; a relative path is resolved against the
// current directory.
QString PracticeDatabase::pathBeside(const QString& iniFile)
{
    return QFileInfo(iniFile).absolutePath() + QStringLiteral("/Practice.sqlite");
}

bool PracticeDatabase::isOpen() const
{
    return open_;
}

// The swap empties the member, so each message is handed out once and a second call returns an
// empty string.
QString PracticeDatabase::takeMessage()
{
    QString message;
    message.swap(message_);
    return message;
}

// May be called at any time and more than once: with no connection registered it only clears
// open_.
void PracticeDatabase::close()
{
    open_ = false;
    if (!QSqlDatabase::contains(connectionName_))
        return;
    {
        // The inner braces matter: this handle must be gone before removeDatabase, which otherwise
        // warns that the connection is still in use. The false argument keeps Qt from opening the
        // connection just to close it.
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

// SQLite creates a missing file, so success here says nothing about the contents; inspect() has to
// follow. The connect options take effect only when set before open().
bool PracticeDatabase::connect(const QString& path)
{
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    db.setDatabaseName(path);
    // Another copy of the program may be writing (a clinic's shared login):
    // wait a little rather than fail at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    return db.open();
}

// Only reads, so the file is unchanged whatever the verdict. The query is destroyed on return,
// which lets moveAside close the connection afterwards.
PracticeDatabase::Verdict PracticeDatabase::inspect()
{
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    QSqlQuery query(db);
    // SQLite opens any file lazily; the first read is where a file that is
    // not a database, or a torn one, shows itself. A file another program
    // holds locked past the busy timeout is whole: it must not be moved.
    if (!query.exec(QStringLiteral("PRAGMA quick_check")))
        return isLockError(query.lastError()) ? Verdict::Busy : Verdict::Damaged;
    // quick_check answers with the single row "ok" for a sound file, and with descriptions of the
    // problems otherwise.
    if (!query.next() || query.value(0).toString() != QLatin1String("ok"))
        return Verdict::Damaged;
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return Verdict::Damaged;
    const int version = query.value(0).toInt();
    // Tested before the tables are looked at, because a later layout may have renamed them and
    // would then pass for damaged.
    if (version > kSchemaVersion)
        return Verdict::Newer;

    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
        return Verdict::Damaged;
    QStringList tables;
    while (query.next())
        tables << query.value(0).toString();
    // SQLite adds this table itself once a table uses AUTOINCREMENT, so it says nothing about
    // whose file this is.
    tables.removeAll(QStringLiteral("sqlite_sequence"));
    if (version == 0)
        // Empty: a new file. Tables without a version: somebody else's file.
        return tables.isEmpty() ? Verdict::Usable : Verdict::Damaged;
    if (!tables.contains(QStringLiteral("clients")) || !tables.contains(QStringLiteral("runs")))
        return Verdict::Damaged;
    return Verdict::Usable;
}

// Expects path_ to be set. The connection is closed first, since some platforms refuse to rename
// an open file. On failure the file keeps its name and its companions are not touched.
bool PracticeDatabase::moveAside(Verdict why)
{
    close();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString kind = why == Verdict::Newer ? QStringLiteral("newer") : QStringLiteral("damaged");
    QString aside = QStringLiteral("%1.%2-%3").arg(path_, kind, stamp);
    // QFile::rename does not overwrite, so a free name is needed: a second damaged file within the
    // same second gets the same name with "-2" added, the next one "-3".
    for (int n = 2; QFile::exists(aside); ++n)
        aside = QStringLiteral("%1.%2-%3-%4").arg(path_, kind, stamp).arg(n);
    if (!QFile::rename(path_, aside))
        return false;
    for (const char* suffix : kCompanionSuffixes) {
        const QString companion = path_ + QLatin1String(suffix);
        if (QFile::exists(companion))
            QFile::rename(companion, aside + QLatin1String(suffix));
    }
    keptAside_ = aside;
    return true;
}

// Relies on inspect() having found the file usable: version 0 then means no tables yet, and a
// version above kSchemaVersion cannot occur.
bool PracticeDatabase::createOrUpgrade()
{
    QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return false;
    const int version = query.value(0).toInt();
    if (version == kSchemaVersion)
        return true;

    QStringList statements;
    if (version == 0) {
        statements << QLatin1String(kCreateClients) << QLatin1String(kCreateRuns)
                   << QLatin1String(kCreateRunsIndex);
    } else {
        for (const char* statement : kUpgradeFrom1)
            statements << QLatin1String(statement);
    }
    statements << QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion);

    // All or nothing: a half-upgraded file would read as the new version.
    QString error;
    if (!db.transaction())
        return false;
    if (!execAll(db, statements, error)) {
        db.rollback();
        return false;
    }
    return db.commit();
}

bool PracticeDatabase::open(const QString& path)
{
    path_ = path;
    keptAside_.clear();
    message_.clear();
    // SQLite can create the file but not its folder. If this fails, the connect below fails too
    // and reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());

    const QString shownPath = QDir::toNativeSeparators(path);
    if (!connect(path)) {
        message_ = QCoreApplication::translate("PracticeDatabase", "Não foi possível abrir nem criar o registo da prática em %1. "
                      "A prática desta sessão não será registada.").arg(shownPath);
        close();
        return false;
    }
    const Verdict verdict = inspect();
    if (verdict == Verdict::Busy) {
        message_ = QCoreApplication::translate("PracticeDatabase",
                                               "O registo da prática em %1 está a ser usado por outro programa "
                                               "(outra janela do Tonvera Pro?). A prática desta sessão não será registada.")
                       .arg(shownPath);
        close();
        return false;
    }
    // Both remaining verdicts, Newer and Damaged, lead to a fresh file; they differ in the name
    // given to the old one and in the message.
    if (verdict != Verdict::Usable) {
        if (!moveAside(verdict)) {
            message_ = QCoreApplication::translate("PracticeDatabase", "O registo da prática em %1 não pôde ser lido nem posto de parte; "
                          "ficou como estava e a prática desta sessão não será registada.").arg(shownPath);
            return false;
        }
        const QString shownAside = QDir::toNativeSeparators(keptAside_);
        message_ = verdict == Verdict::Newer
            ? QCoreApplication::translate("PracticeDatabase", "O registo da prática em %1 foi escrito por uma versão mais recente do Tonvera Pro. "
                 "Foi guardado como %2 (essa versão ainda o pode abrir) e começou um registo novo.")
                  .arg(shownPath, shownAside)
            : QCoreApplication::translate("PracticeDatabase", "O registo da prática em %1 está danificado e não pôde ser lido. "
                 "Foi guardado como %2 e começou um registo novo.").arg(shownPath, shownAside);
        // The path is free now, so this creates an empty file at version 0, and createOrUpgrade()
        // below builds its tables.
        if (!connect(path)) {
            message_ += QLatin1Char(' ')
                + QCoreApplication::translate("PracticeDatabase", "O registo novo também não pôde ser criado; a prática desta sessão não será registada.");
            close();
            return false;
        }
    }
    if (!createOrUpgrade()) {
        // A notice about a file moved aside may already be waiting; it is kept, and this one is
        // added after a space.
        if (!message_.isEmpty())
            message_ += QLatin1Char(' ');
        message_ += QCoreApplication::translate("PracticeDatabase", "O registo da prática em %1 não pôde ser preparado (disco cheio ou sem permissão de escrita?). "
                      "A prática desta sessão não será registada.").arg(shownPath);
        close();
        return false;
    }
    open_ = true;
    return true;
}

// The work must run its queries on the db it is given and must not commit or roll back itself.
// When it returns false, the text it put into error is passed on as it is.
bool PracticeDatabase::inTransaction(const std::function<bool(QSqlDatabase&, QString&)>& work, QString& error) const
{
    if (!isOpen()) {
        error = QStringLiteral("the practice database is not open");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(connectionName_);
    if (!db.transaction()) {
        error = db.lastError().text();
        return false;
    }
    if (!work(db, error)) {
        db.rollback();
        return false;
    }
    // SQLite can leave the transaction open when a commit fails, for instance on a lock, so it is
    // rolled back to free the connection for the next call. The error text is taken first because
    // the rollback could replace it.
    if (!db.commit()) {
        error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}
