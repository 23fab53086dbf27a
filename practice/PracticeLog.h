#pragma once

#include "PracticeRun.h"

#include <QDate>
#include <QPair>
#include <QVector>

#include <optional>

class PracticeDatabase;
class QIODevice;
class QSqlQuery;

// The runs table. A run is stored when it starts (begin), its duration and
// xruns brought up to date every minute while it lasts (update) and its
// final figures written when it ends (finish), each in a transaction of its
// own, so a program that is killed loses at most the last minute.
//
// GUI thread only; the audio callback never reaches it.
class PracticeLog {
public:
    explicit PracticeLog(PracticeDatabase& database);

    // The new run's id; 0 when it could not be stored.
    qint64 begin(const PracticeRun& run);
    bool update(qint64 id, double durationS, int xruns);
    // Writes every field of run (run.id names the row; a run with id 0 is
    // inserted whole, for a run too short to have been begun).
    bool finish(const PracticeRun& run);

    // Runs started at or after sinceUtc, oldest first. No client id: every run.
    QVector<PracticeRun> runs(std::optional<qint64> clientId, const QDateTime& sinceUtc) const;
    // Minutes practised per local calendar day from first to last, every day
    // listed (0 where nothing was practised).
    QVector<QPair<QDate, double>> minutesPerDay(std::optional<qint64> clientId, QDate first, QDate last) const;
    // Every run of the client (or all runs) as CSV, UTF-8, one header line.
    bool writeCsv(std::optional<qint64> clientId, QIODevice& out) const;

    QString lastError() const { return lastError_; }

private:
    // One statement in a transaction of its own.
    bool execInTransaction(QSqlQuery& query);

    PracticeDatabase& database_;
    mutable QString lastError_;
};
