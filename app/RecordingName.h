#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// Names of new recordings.
//
// Stateless; GUI thread (it looks at the disk).

// The locale whose month names the interface language uses: English for
// QLocale::English, European Portuguese for anything else.
QLocale interfaceLocale(int language);

// The day as "ddMMMyyyy": two-digit day, the locale's abbreviated month name,
// four-digit year ("13Dec2024", "13dez2024"). Locales that end their short
// month names with a full stop ("dez.") lose it, so the name has one dot only,
// before its extension.
QString recordingDateStamp(const QDate& day, const QLocale& locale);

// The name (without the folder) proposed for the next recording of that day in
// folder: the date stamp, "_", a counter of at least three digits and ".wav",
// with the lowest counter from 1 whose name is not taken in folder (by a file
// or anything else). Past 999 the counter simply grows a digit (_1000.wav),
// so the proposal never names a recording that already exists.
QString defaultRecordingName(const QString& folder, const QDate& day, const QLocale& locale);
