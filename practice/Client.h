#pragma once

#include "ClientParameters.h"

#include <QString>
#include <QtGlobal>

// One person on the therapist's caseload, as the clients table holds them.
struct Client {
    qint64 id = 0;
    QString name;
    QString notes;
    ClientParameters parameters;
};
