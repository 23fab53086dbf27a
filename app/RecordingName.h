#pragma once

#include "InterfaceLanguage.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

// Names of recordings.
//
// New recordings are named "yyyy-MM-dd_NNN.wav" (2026-12-14_001.wav): the same
// in every interface language, and sorted by name they are sorted by date and
// take. Recordings made by earlier versions carry the day in the interface
// language's month names ("14dez2026_001.wav", "14Dec2026_001.wav"); they are
// still recognised, so they stay listed beside the new ones.
//
// Stateless; GUI thread (it looks at the disk).

// The locale whose month names an interface language used in the old names:
// English for English, European Portuguese for anything else.
QLocale interfaceLocale(InterfaceLanguage::Language language);

// The day as the old names wrote it, "ddMMMyyyy": two-digit day, the locale's
// abbreviated month name, four-digit year ("13Dec2024", "13dez2024"); a full
// stop after the month ("dez.") is left out.
QString recordingDateStamp(const QDate& day, const QLocale& locale);

// The day as new names write it: "2026-12-14".
QString recordingDayStamp(const QDate& day);

// The name (without the folder) proposed for the next recording of that day in
// folder: the day stamp, "_", a counter of at least three digits and ".wav".
// The counter follows the highest one of the day already in the folder, so
// the names keep the order the takes were made in; past 999 it grows a digit.
// A name taken by anything (a file, a folder) is never proposed.
QString defaultRecordingName(const QString& folder, const QDate& day);

// What the name of a recording says, new form or old.
struct RecordingNameParts {
    bool valid = false;
    QDate day;
    int take = 0;
};

// Reads a file name (without the folder) in either form; month names of the
// old form are taken in English or Portuguese, in any letter case.
RecordingNameParts parseRecordingName(const QString& fileName);

// Where recordings are found: the recordings folder, then the folders earlier
// versions put them in beside it (the English interface named its own
// folder), where those exist. Native or "/" separators in; "/" out.
QStringList recordingFolders(const QString& recordingsFolder);
