#pragma once

#include "Client.h"

#include <QString>
#include <QVector>

#include <optional>

class PracticeDatabase;
class QSqlQuery;

// The clients table: who practises, with the feedback each one uses.
// GUI thread only.
class ClientList {
public:
    // What removing a client does with their practice history.
    enum class History { Keep, Delete };

    explicit ClientList(PracticeDatabase& database);

    // Sorted by name, case-insensitively.
    QVector<Client> clients() const;
    std::optional<Client> client(qint64 id) const;
    // The new client's id; 0 when the name is blank or the write failed.
    qint64 add(const QString& name, const QString& notes, const ClientParameters& parameters);
    bool rename(qint64 id, const QString& name);
    bool setNotes(qint64 id, const QString& notes);
    bool saveParameters(qint64 id, const ClientParameters& parameters);
    // Keep: the client's runs stay, logged as practised without a client
    // name (their client id is kept for the record). Delete: their runs go too.
    bool remove(qint64 id, History history);

    // Why the last failed call failed, in words for a developer.
    QString lastError() const { return lastError_; }

private:
    // Runs an UPDATE of one client; false unless exactly that row changed.
    bool execChanging(QSqlQuery& query);

    PracticeDatabase& database_;
    mutable QString lastError_;
};
