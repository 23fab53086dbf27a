/*
 * Keeps practice runs as rows of the runs table and turns them back into PracticeRun values for a
 * list, a per-day summary and a CSV export. The three writers prepare and bind their statement
 * first, then hand it to execInTransaction, which runs it inside PracticeDatabase::inTransaction.
 * On the way back, runs() does the selecting, and both minutesPerDay and writeCsv build on its
 * result. The helpers at the top fix the stored form of times, missing clients and column order,
 * so a change to the table has to be made in them and in the SQL together.
 */
#include "PracticeLog.h"

#include "PracticeDatabase.h"

#include <QIODevice>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// Qt binds a null QString as SQL NULL; the text columns hold "" instead.
QString notNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Text sorts in time order and reads the same in every locale and time zone.
const char* const kTimeFormat = "yyyy-MM-ddTHH:mm:ss.zzzZ";

// Converts before formatting: a run started at 14:30 in a zone two hours ahead of UTC is stored
// with the time 12:30:00.000Z.
QString storedTime(const QDateTime& time)
{
    return time.toUTC().toString(QLatin1String(kTimeFormat));
}

QDateTime timeFromStore(const QString& text)
{
    QDateTime time = QDateTime::fromString(text, QLatin1String(kTimeFormat));
    // The Z in the format is matched as a plain letter, so fromString yields a local time. This
    // relabels the same digits as UTC without shifting them; a converting call such as toUTC would
    // move the time by the zone's offset.
    time.setTimeSpec(Qt::UTC);
    return time;
}

// runFrom reads these by position, 0 for id up to 14 for recording_file, so a column added or
// moved here needs the same change there.
const char* const kRunColumns =
    "id, client_id, started_utc, duration_s, mode, delay_ms, ear_delay_ms, pitch_percent, volume_percent,"
    " algorithm, compensated_delay, device, sample_rate_hz, xruns, recording_file";

PracticeRun runFrom(const QSqlQuery& query)
{
    PracticeRun run;
    run.id = query.value(0).toLongLong();
    // NULL leaves clientId empty, which keeps a run without a client distinct from one with a
    // client id of 0.
    if (!query.value(1).isNull())
        run.clientId = query.value(1).toLongLong();
    run.startedUtc = timeFromStore(query.value(2).toString());
    run.durationS = query.value(3).toDouble();
    run.mode = static_cast<PracticeRun::Mode>(query.value(4).toInt());
    run.delayMs = query.value(5).toInt();
    run.earDelayMs = query.value(6).toDouble();
    run.pitchPercent = query.value(7).toInt();
    run.volumePercent = query.value(8).toInt();
    run.algorithm = query.value(9).toInt();
    run.compensatedDelay = query.value(10).toBool();
    run.device = query.value(11).toString();
    run.sampleRateHz = query.value(12).toInt();
    run.xruns = query.value(13).toInt();
    run.recordingFile = query.value(14).toString();
    return run;
}

// Shared by the INSERT in begin and the UPDATE in finish, so both must use exactly these
// placeholder names. The row id is not bound here because the INSERT has no :id.
void bindRun(QSqlQuery& query, const PracticeRun& run)
{
    // A typed null QVariant is bound as SQL NULL, the counterpart of the isNull test in runFrom.
    query.bindValue(QStringLiteral(":client"),
                    run.clientId ? QVariant(*run.clientId) : QVariant(QVariant::LongLong));
    query.bindValue(QStringLiteral(":started"), storedTime(run.startedUtc));
    query.bindValue(QStringLiteral(":duration"), run.durationS);
    query.bindValue(QStringLiteral(":mode"), static_cast<int>(run.mode));
    query.bindValue(QStringLiteral(":delay"), run.delayMs);
    query.bindValue(QStringLiteral(":ear"), run.earDelayMs);
    query.bindValue(QStringLiteral(":pitch"), run.pitchPercent);
    query.bindValue(QStringLiteral(":volume"), run.volumePercent);
    query.bindValue(QStringLiteral(":algorithm"), run.algorithm);
    query.bindValue(QStringLiteral(":compensated"), run.compensatedDelay ? 1 : 0);
    query.bindValue(QStringLiteral(":device"), notNull(run.device));
    query.bindValue(QStringLiteral(":rate"), run.sampleRateHz);
    query.bindValue(QStringLiteral(":xruns"), run.xruns);
    query.bindValue(QStringLiteral(":file"), notNull(run.recordingFile));
}

const char* modeName(PracticeRun::Mode mode)
{
    switch (mode) {
    case PracticeRun::Mode::Recording: return "recording";
    case PracticeRun::Mode::Playback: return "playback";
    case PracticeRun::Mode::Feedback: break;
    }
    // Besides Feedback, a stored number that matches no enumerator ends up here, since runFrom
    // casts it unchecked.
    return "feedback";
}

// RFC 4180: a field with a separator, a quote or a line break is quoted,
// its quotes doubled.
QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added, or the outer pair would be doubled
    // too. For example, Mic "A", left becomes "Mic ""A"", left".
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

PracticeLog::PracticeLog(PracticeDatabase& database) : database_(database) {}

// The query must already be prepared and bound on the log's connection, which is why the database
// handed to the lambda goes unused. A failed statement passes its text on through error, which is
// lastError_ here.
bool PracticeLog::execInTransaction(QSqlQuery& query)
{
    return database_.inTransaction(
        [&](QSqlDatabase&, QString& error) {
            if (query.exec())
                return true;
            error = query.lastError().text();
            return false;
        },
        lastError_);
}

qint64 PracticeLog::begin(const PracticeRun& run)
{
    if (!database_.isOpen()) {
        lastError_ = QStringLiteral("the practice database is not open");
        return 0;
    }
    // The false stops QSqlDatabase::database from opening a closed connection by itself; opening
    // is left to PracticeDatabase.
    QSqlQuery query(QSqlDatabase::database(database_.connectionName(), false));
    query.prepare(QStringLiteral(
        "INSERT INTO runs (client_id, started_utc, duration_s, mode, delay_ms, ear_delay_ms, pitch_percent,"
        " volume_percent, algorithm, compensated_delay, device, sample_rate_hz, xruns, recording_file)"
        " VALUES (:client, :started, :duration, :mode, :delay, :ear, :pitch, :volume, :algorithm,"
        " :compensated, :device, :rate, :xruns, :file)"));
    bindRun(query, run);
    if (!execInTransaction(query))
        return 0;
    // The caller has to keep this id in run.id; with 0 there, finish would insert a second row
    // instead of completing this one.
    return query.lastInsertId().toLongLong();
}

bool PracticeLog::update(qint64 id, double durationS, int xruns)
{
    QSqlQuery query(QSqlDatabase::database(database_.connectionName(), false));
    query.prepare(QStringLiteral("UPDATE runs SET duration_s = :duration, xruns = :xruns WHERE id = :id"));
    query.bindValue(QStringLiteral(":duration"), durationS);
    query.bindValue(QStringLiteral(":xruns"), xruns);
    query.bindValue(QStringLiteral(":id"), id);
    return execInTransaction(query);
}

bool PracticeLog::finish(const PracticeRun& run)
{
    // The id of the inserted row is not handed back and run.id stays 0, so calling finish again
    // with the same run inserts it again.
    if (run.id == 0)
        return begin(run) != 0;
    QSqlQuery query(QSqlDatabase::database(database_.connectionName(), false));
    query.prepare(QStringLiteral(
        "UPDATE runs SET client_id = :client, started_utc = :started, duration_s = :duration, mode = :mode,"
        " delay_ms = :delay, ear_delay_ms = :ear, pitch_percent = :pitch, volume_percent = :volume,"
        " algorithm = :algorithm, compensated_delay = :compensated, device = :device,"
        " sample_rate_hz = :rate, xruns = :xruns, recording_file = :file WHERE id = :id"));
    bindRun(query, run);
    query.bindValue(QStringLiteral(":id"), run.id);
    return execInTransaction(query);
}

QVector<PracticeRun> PracticeLog::runs(std::optional<qint64> clientId, const QDateTime& sinceUtc) const
{
    QVector<PracticeRun> found;
    if (!database_.isOpen())
        return found;
    QSqlQuery query(QSqlDatabase::database(database_.connectionName(), false));
    QString sql = QStringLiteral("SELECT %1 FROM runs WHERE started_utc >= :since").arg(QLatin1String(kRunColumns));
    if (clientId)
        sql += QStringLiteral(" AND client_id = :client");
    // The id settles the order of runs that started in the same millisecond.
    sql += QStringLiteral(" ORDER BY started_utc, id");
    query.prepare(sql);
    query.bindValue(QStringLiteral(":since"),
                    sinceUtc.isValid() ? storedTime(sinceUtc) : QStringLiteral(""));
    if (clientId)
        query.bindValue(QStringLiteral(":client"), *clientId);
    // An empty result can mean no matching runs, a closed database or a failed query; of these,
    // only the failed query sets lastError_ here.
    if (!query.exec()) {
        lastError_ = query.lastError().text();
        return found;
    }
    while (query.next())
        found.append(runFrom(query));
    return found;
}

QVector<QPair<QDate, double>> PracticeLog::minutesPerDay(std::optional<qint64> clientId, QDate first,
                                                          QDate last) const
{
    QVector<QPair<QDate, double>> days;
    if (!first.isValid() || !last.isValid() || last < first)
        return days;
    QMap<QDate, double> minutes;
    // A run counts on the local day it started; the window of UTC times is
    // taken a day wider on both sides so no time zone cuts one off.
    const QDateTime since = QDateTime(first.addDays(-1), QTime(0, 0), Qt::UTC);
    for (const PracticeRun& run : runs(clientId, since)) {
        // With local time two hours ahead, a run started at 23:30 UTC counts on the next day, at
        // 01:30. Its whole duration goes to that day, even if it lasts past midnight.
        const QDate day = run.startedUtc.toLocalTime().date();
        // runs() has no upper limit, so later runs are dropped here, as are those from the extra
        // day before first.
        if (day >= first && day <= last)
            minutes[day] += run.durationS / 60.0;
    }
    // The map holds just the days with runs; walking the calendar fills the gaps. Three days with
    // 90 seconds practised on the second give 0, 1.5 and 0.
    for (QDate day = first; day <= last; day = day.addDays(1))
        days.append(qMakePair(day, minutes.value(day, 0.0)));
    return days;
}

bool PracticeLog::writeCsv(std::optional<qint64> clientId, QIODevice& out) const
{
    if (!database_.isOpen())
        return false;
    // Names are loaded once up front, so the loop below needs no query per run. An id without a
    // name in the map gives an empty client field.
    QSqlQuery names(QSqlDatabase::database(database_.connectionName(), false));
    QMap<qint64, QString> clientNames;
    if (names.exec(QStringLiteral("SELECT id, name FROM clients"))) {
        while (names.next())
            clientNames.insert(names.value(0).toLongLong(), names.value(1).toString());
    }

    QStringList lines;
    lines << QStringLiteral("started_utc,client,mode,duration_s,delay_ms,ear_delay_ms,pitch_percent,"
                            "volume_percent,algorithm,compensated_delay,device,sample_rate_hz,xruns,recording_file");
    for (const PracticeRun& run : runs(clientId, QDateTime())) {
        QStringList fields;
        // The order must match the header line, which differs from kRunColumns: mode comes before
        // duration here. QString::number writes a decimal point in any locale, so the numbers
        // cannot contain the separator and need no csvField.
        fields << storedTime(run.startedUtc)
               << csvField(run.clientId ? clientNames.value(*run.clientId) : QString())
               << QLatin1String(modeName(run.mode))
               << QString::number(run.durationS, 'f', 1)
               << QString::number(run.delayMs)
               << QString::number(run.earDelayMs, 'f', 1)
               << QString::number(run.pitchPercent)
               << QString::number(run.volumePercent)
               << QLatin1String(run.algorithm == 1 ? "frequency" : "time")
               << QLatin1String(run.compensatedDelay ? "yes" : "no")
               << csvField(run.device)
               << QString::number(run.sampleRateHz)
               << QString::number(run.xruns)
               << csvField(run.recordingFile);
        lines << fields.join(QLatin1Char(','));
    }
    const QByteArray bytes = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    // The size is compared in UTF-8 bytes, not characters, so a partial write or an error (-1)
    // returns false. The caller opens and closes the device.
    return out.write(bytes) == bytes.size();
}
