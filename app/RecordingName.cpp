/*
 * Builds and reads the file names of recordings and finds the folders that hold them.
 * defaultRecordingName() lists a day's entries, reads each through parseRecordingName() and
 * proposes the number after the highest. The old form of a name needs month names in two
 * languages, which come from interfaceLocale(). Nothing here creates or renames a file.
 */
#include "RecordingName.h"

#include "ApplicationLoop.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTranslator>

#include <algorithm>

namespace {

const QLocale& english()
{
    static const QLocale locale = interfaceLocale(InterfaceLanguage::English);
    return locale;
}

const QLocale& portuguese()
{
    static const QLocale locale = interfaceLocale(InterfaceLanguage::Portuguese);
    return locale;
}

// The month an old name's abbreviation stands for, 0 when none.
int monthOfOldStamp(const QString& abbreviation)
{
    for (const QLocale* locale : {&english(), &portuguese()}) {
        for (int month = 1; month <= 12; ++month) {
            QString known = locale->monthName(month, QLocale::ShortFormat);
            // Some locales end the abbreviation with a full stop, which the old names left out; it
            // has to go before the comparison.
            known.remove(QLatin1Char('.'));
            if (known.compare(abbreviation, Qt::CaseInsensitive) == 0)
                return month;
        }
    }
    return 0;
}

// Earlier versions named the recordings folder in the interface language;
// the English catalogue still holds that name.
const char* const kFolderSourceName = QT_TRANSLATE_NOOP("QObject", "Gravações Tonvera Pro");

QString earlierEnglishFolderName()
{
    registerTranslations();
    // Only asked for one text and never installed, so the language of the interface stays as it
    // is. An empty result means the name is not known, and recordingFolders() then adds no second
    // folder.
    QTranslator english;
    if (!english.load(catalogueFor(InterfaceLanguage::English)))
        return QString();
    return english.translate("QObject", kFolderSourceName);
}

} // namespace

QLocale interfaceLocale(InterfaceLanguage::Language language)
{
    if (language == InterfaceLanguage::English)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return QLocale(QLocale::Portuguese, QLocale::Portugal);
}

QString recordingDateStamp(const QDate& day, const QLocale& locale)
{
    QString month = locale.monthName(day.month(), QLocale::ShortFormat);
    month.remove(QLatin1Char('.'));
    return QStringLiteral("%1%2%3")
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(month)
        .arg(day.year(), 4, 10, QLatin1Char('0'));
}

QString recordingDayStamp(const QDate& day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QString defaultRecordingName(const QString& folder, const QDate& day)
{
    const QDir dir(QDir::fromNativeSeparators(folder));
    // The pattern is only a first sieve: an entry such as "2026-12-14_notes.wav" passes it and is
    // dropped by the parser below. Hidden and system entries are listed too, since they also
    // occupy a name.
    const QStringList sameDay =
        dir.entryList({recordingDayStamp(day) + QStringLiteral("_*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
    int highest = 0;
    for (const QString& name : sameDay) {
        const RecordingNameParts parts = parseRecordingName(name);
        if (parts.valid && parts.day == day)
            highest = std::max(highest, parts.take);
    }
    // Gaps are not filled: with takes 001 and 007 present the proposal is 008. The look at the
    // disk steps over a name that exists although the listing did not count it.
    for (int take = highest + 1;; ++take) {
        const QString name =
            QStringLiteral("%1_%2.wav").arg(recordingDayStamp(day)).arg(take, 3, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(dir.filePath(name)))
            return name;
    }
}

RecordingNameParts parseRecordingName(const QString& fileName)
{
    static const QRegularExpression newForm(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})_(\\d{3,})\\.wav$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The month may be three or four word characters. For "14dez2026_001.wav" the match first
    // tries "dez2", finds too few digits left for the year, and falls back to "dez", 2026 and 001.
    // Digits caught as a month are refused by monthOfOldStamp().
    static const QRegularExpression oldForm(QStringLiteral("^(\\d{2})(\\w{3,4})(\\d{4})_(\\d{3,})\\.wav$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::UseUnicodePropertiesOption);
    RecordingNameParts parts;
    QRegularExpressionMatch match = newForm.match(fileName);
    if (match.hasMatch()) {
        parts.day = QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    } else {
        match = oldForm.match(fileName);
        if (!match.hasMatch())
            return parts;
        const int month = monthOfOldStamp(match.captured(2));
        if (month == 0)
            return parts;
        parts.day = QDate(match.captured(3).toInt(), month, match.captured(1).toInt());
    }
    parts.take = match.captured(4).toInt();
    // Refuses impossible days such as 2026-02-30 and take 000; a counter too large for an int
    // converts to 0 and is refused as well. The day and take may be filled in even then, so
    // callers must look at valid first.
    parts.valid = parts.day.isValid() && parts.take > 0;
    return parts;
}

QStringList recordingFolders(const QString& recordingsFolder)
{
    // Cleaning also drops a trailing separator; with one left, the dir() below would give the
    // folder itself instead of its parent.
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(recordingsFolder));
    QStringList folders{folder};
    const QString earlierName = earlierEnglishFolderName();
    if (earlierName.isEmpty())
        return folders;
    const QString earlier = QFileInfo(folder).dir().filePath(earlierName);
    // The comparison keeps the same folder from being listed twice when both names agree.
    if (earlier != folder && QFileInfo(earlier).isDir())
        folders << earlier;
    return folders;
}
