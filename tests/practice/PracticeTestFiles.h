#pragma once

#include "PracticeRun.h"

#include <QByteArray>
#include <QString>

// Files and runs the practice tests share.
namespace PracticeTestFiles {

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& bytes);

// Runs SQL statements on a file through a connection of the test's own, as
// an older program or another tool would have written it.
void execOn(const QString& path, const QStringList& statements);
int userVersion(const QString& path);

// A database file as the first version of the program wrote it (no
// compensated-delay columns), with one client and one run of theirs.
void writeVersionOneFile(const QString& path);

// A run with every field set to something other than its default.
PracticeRun sampleRun(PracticeRun::Mode mode, std::optional<qint64> clientId, const QDateTime& startedUtc);

}  // namespace PracticeTestFiles
