/*
 * Reads and edits rows of the clients table over the connection that PracticeDatabase owns. The
 * connection is fetched by name on every call and no rows are cached, so what a caller sees is
 * what the table holds at that moment. Reads share one column list and one row converter;
 * single-row updates end in execChanging, while removal runs inside the database's transaction
 * helper. Failures come back as an empty result, 0 or false. Success does not clear lastError_, so
 * its text means something only after a call has failed.
 */
#include "ClientList.h"

#include "PracticeDatabase.h"

#include <QCollator>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// Qt binds a null QString as SQL NULL; the text columns hold "" instead.
QString notNull(const QString& text)
{
    // The notes column is NOT NULL, and its DEFAULT '' applies only when an INSERT leaves the
    // column out, so a bound NULL would make the statement fail.
    return text.isNull() ? QStringLiteral("") : text;
}

// The order is a contract with clientFrom, which reads by position: a column added or moved here
// must be added or moved there too.
const char* const kClientColumns =
    "id, name, notes, delay_ms, pitch_percent, volume_percent, algorithm, compensated_delay";

// The query must stand on a row, that is, its next() has just returned true.
Client clientFrom(const QSqlQuery& query)
{
    Client client;
    client.id = query.value(0).toLongLong();
    client.name = query.value(1).toString();
    client.notes = query.value(2).toString();
    client.parameters.delayMs = query.value(3).toInt();
    client.parameters.pitchPercent = query.value(4).toInt();
    client.parameters.volumePercent = query.value(5).toInt();
    client.parameters.algorithm = query.value(6).toInt();
    client.parameters.compensatedDelay = query.value(7).toBool();
    return client;
}

// The query must already be prepared, with exactly these five placeholder names in its text; the
// INSERT in add and the UPDATE in saveParameters both rely on them.
void bindParameters(QSqlQuery& query, const ClientParameters& parameters)
{
    query.bindValue(QStringLiteral(":delay"), parameters.delayMs);
    query.bindValue(QStringLiteral(":pitch"), parameters.pitchPercent);
    query.bindValue(QStringLiteral(":volume"), parameters.volumePercent);
    query.bindValue(QStringLiteral(":algorithm"), parameters.algorithm);
    query.bindValue(QStringLiteral(":compensated"), parameters.compensatedDelay ? 1 : 0);
}

}  // namespace

// Only a reference is kept, so the database object must outlive this list.
ClientList::ClientList(PracticeDatabase& database) : database_(database) {}

QVector<Client> ClientList::clients() const
{
    QVector<Client> all;
    if (!database_.isOpen())
        return all;
    QSqlQuery query(QSqlDatabase::database(database_.connectionName()));
    if (!query.exec(QStringLiteral("SELECT %1 FROM clients").arg(QLatin1String(kClientColumns)))) {
        lastError_ = query.lastError().text();
        return all;
    }
    while (query.next())
        all.append(clientFrom(query));
    // Sorted here rather than by SQLite, whose NOCASE folds ASCII only and
    // would put "Álvaro" after "Zé"; by Portuguese rules whatever the
    // machine's locale, so the list reads the same on every computer.
    QCollator collator{QLocale(QLocale::Portuguese)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Names that compare equal, such as "Ana" and "ana", fall back to the id: ids 7 and 3 are
    // listed as 3, 7. std::sort is not stable, so without this their order could vary between
    // calls.
    std::sort(all.begin(), all.end(), [&collator](const Client& a, const Client& b) {
        const int byName = collator.compare(a.name, b.name);
        return byName != 0 ? byName < 0 : a.id < b.id;
    });
    return all;
}

// No value covers a closed database, a failed query and an unknown id alike.
std::optional<Client> ClientList::client(qint64 id) const
{
    if (!database_.isOpen())
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(database_.connectionName()));
    query.prepare(QStringLiteral("SELECT %1 FROM clients WHERE id = :id").arg(QLatin1String(kClientColumns)));
    query.bindValue(QStringLiteral(":id"), id);
    if (!query.exec()) {
        lastError_ = query.lastError().text();
        return std::nullopt;
    }
    if (!query.next())
        return std::nullopt;
    return clientFrom(query);
}

// The name is stored without its outer spaces, so "  Ana " becomes "Ana". 0 can stand for failure
// because SQLite's automatic ids start at 1.
qint64 ClientList::add(const QString& name, const QString& notes, const ClientParameters& parameters)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !database_.isOpen()) {
        lastError_ = QStringLiteral("no name, or no database");
        return 0;
    }
    QSqlQuery query(QSqlDatabase::database(database_.connectionName()));
    query.prepare(QStringLiteral(
        "INSERT INTO clients (name, notes, delay_ms, pitch_percent, volume_percent, algorithm, compensated_delay)"
        " VALUES (:name, :notes, :delay, :pitch, :volume, :algorithm, :compensated)"));
    query.bindValue(QStringLiteral(":name"), trimmed);
    query.bindValue(QStringLiteral(":notes"), notNull(notes));
    bindParameters(query, parameters);
    if (!query.exec()) {
        lastError_ = query.lastError().text();
        return 0;
    }
    return query.lastInsertId().toLongLong();
}

bool ClientList::rename(qint64 id, const QString& name)
{
    // A name of spaces only trims to nothing and is refused before any SQL runs.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        lastError_ = QStringLiteral("blank name");
        return false;
    }
    QSqlQuery query(QSqlDatabase::database(database_.connectionName()));
    query.prepare(QStringLiteral("UPDATE clients SET name = :name WHERE id = :id"));
    query.bindValue(QStringLiteral(":name"), trimmed);
    query.bindValue(QStringLiteral(":id"), id);
    return execChanging(query);
}

bool ClientList::setNotes(qint64 id, const QString& notes)
{
    QSqlQuery query(QSqlDatabase::database(database_.connectionName()));
    query.prepare(QStringLiteral("UPDATE clients SET notes = :notes WHERE id = :id"));
    query.bindValue(QStringLiteral(":notes"), notNull(notes));
    query.bindValue(QStringLiteral(":id"), id);
    return execChanging(query);
}

bool ClientList::saveParameters(qint64 id, const ClientParameters& parameters)
{
    QSqlQuery query(QSqlDatabase::database(database_.connectionName()));
    query.prepare(QStringLiteral(
        "UPDATE clients SET delay_ms = :delay, pitch_percent = :pitch, volume_percent = :volume,"
        " algorithm = :algorithm, compensated_delay = :compensated WHERE id = :id"));
    bindParameters(query, parameters);
    query.bindValue(QStringLiteral(":id"), id);
    return execChanging(query);
}

// With Keep, the runs go on holding the removed id. The id column is AUTOINCREMENT, so SQLite does
// not hand that id to a later client, who would otherwise inherit the history.
bool ClientList::remove(qint64 id, History history)
{
    // The client and (when asked) their runs go together or not at all.
    return database_.inTransaction(
        [&](QSqlDatabase& db, QString& error) {
            QSqlQuery query(db);
            if (history == History::Delete) {
                query.prepare(QStringLiteral("DELETE FROM runs WHERE client_id = :id"));
                query.bindValue(QStringLiteral(":id"), id);
                if (!query.exec()) {
                    error = query.lastError().text();
                    return false;
                }
            }
            query.prepare(QStringLiteral("DELETE FROM clients WHERE id = :id"));
            query.bindValue(QStringLiteral(":id"), id);
            // An unknown id deletes no row and counts as failure; returning false makes
            // inTransaction roll back, which also restores any runs deleted above.
            if (!query.exec() || query.numRowsAffected() != 1) {
                error = query.lastError().text();
                return false;
            }
            return true;
        },
        lastError_);
}

// Expects a query that is already prepared and bound. SQLite counts the rows the WHERE clause
// matched, not those whose values differ, so saving unchanged notes still succeeds.
bool ClientList::execChanging(QSqlQuery& query)
{
    if (!database_.isOpen() || !query.exec()) {
        lastError_ = query.lastError().text();
        return false;
    }
    if (query.numRowsAffected() != 1) {
        lastError_ = QStringLiteral("no such client");
        return false;
    }
    return true;
}
