#include "RecordingName.h"

#include <QDir>
#include <QFileInfo>

QLocale interfaceLocale(int language)
{
    if (language == QLocale::English)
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

QString defaultRecordingName(const QString& folder, const QDate& day, const QLocale& locale)
{
    const QString stamp = recordingDateStamp(day, locale);
    const QDir dir(QDir::fromNativeSeparators(folder));
    QString name;
    for (int counter = 1;; ++counter) {
        name = QStringLiteral("%1_%2.wav").arg(stamp).arg(counter, 3, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(dir.filePath(name)))
            return name;
    }
}
