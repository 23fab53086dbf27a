#pragma once

#include <QString>

#include <functional>

class QSqlDatabase;

// The SQLite file that holds the clients and the practice log, beside the
// settings file. It is the user's data: a file that cannot be read, or one
// written by a newer version of the program, is moved aside (never
// overwritten) and a new one started, with a message for the user.
//
// The schema version lives in PRAGMA user_version; an older file is
// upgraded in place, in one transaction.
//
// GUI thread only (the connection belongs to the thread that opened it);
// never touched from the audio callback.
class PracticeDatabase {
public:
    // The version this program writes. 1: clients and runs without the
    // compensated-delay choice; 2: with it.
    static constexpr int kSchemaVersion = 2;

    PracticeDatabase();
    ~PracticeDatabase();
    PracticeDatabase(const PracticeDatabase&) = delete;
    PracticeDatabase& operator=(const PracticeDatabase&) = delete;

    // Opens (creating when missing) the database at path. False when no
    // usable database could be had; takeMessage() then says why.
    bool open(const QString& path);
    void close();
    bool isOpen() const;
    QString path() const { return path_; }

    // What the user should be told about the last open (a file moved aside,
    // a file that could not be created), once; empty when all went well.
    QString takeMessage();
    // Where a damaged or newer file was moved to by the last open; empty if none.
    QString keptAsidePath() const { return keptAside_; }

    // The Qt SQL connection ClientList and PracticeLog work through.
    QString connectionName() const { return connectionName_; }

    // Runs work in one transaction: committed when it returns true, rolled
    // back when it returns false or the commit fails (a full disk shows
    // there), so the rows stored before stay as they were. error gets the
    // reason; work sets it itself when it returns false.
    bool inTransaction(const std::function<bool(QSqlDatabase&, QString& error)>& work, QString& error) const;

    // "Practice.sqlite" in the folder of the given settings file (the
    // settings store knows where the user's Config.ini is).
    static QString pathBeside(const QString& iniFile);

private:
    enum class Verdict { Usable, Damaged, Newer, Busy };
    bool connect(const QString& path);
    Verdict inspect();
    bool moveAside(Verdict why);
    bool createOrUpgrade();

    QString connectionName_;
    QString path_;
    QString message_;
    QString keptAside_;
    bool open_ = false;
};
