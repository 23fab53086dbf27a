#pragma once

#include "ClientList.h"
#include "PracticeDatabase.h"
#include "PracticeLog.h"
#include "PracticeRun.h"
#include "PracticeSampleRun.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

// A practice file open in a folder of the test's own, with the client list
// and the log on it.
class OpenPracticeFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(database_.open(home_.filePath(QStringLiteral("Practice.sqlite")))); }

    QTemporaryDir home_;
    PracticeDatabase database_;
    ClientList clients_{database_};
    PracticeLog log_{database_};
};

}  // namespace PracticeTestFiles
