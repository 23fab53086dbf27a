#include "TakeNotes.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSaveFile>

QString takeNotesPath(const QString& wavPath)
{
    const QFileInfo info(wavPath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".json"));
}

bool writeTakeNotes(const QString& wavPath, const TakeSettings& s)
{
    QJsonObject notes;
    notes[QStringLiteral("recording")] = QFileInfo(wavPath).fileName();
    notes[QStringLiteral("date")] = s.started.toOffsetFromUtc(s.started.offsetFromUtc()).toString(Qt::ISODate);
    notes[QStringLiteral("delay_ms")] = s.delayMs;
    notes[QStringLiteral("compensated_delay")] = s.compensatedDelay;
    // Rounded to a tenth: finer than anyone hears, short enough to read.
    notes[QStringLiteral("ear_delay_ms")] =
        s.earDelayMs < 0.0 ? QJsonValue() : QJsonValue(qRound(s.earDelayMs * 10.0) / 10.0);
    notes[QStringLiteral("pitch_percent")] = s.pitch;
    notes[QStringLiteral("volume_percent")] = s.volume;
    notes[QStringLiteral("algorithm")] = s.algorithm == 1 ? QStringLiteral("frequency") : QStringLiteral("time");
    notes[QStringLiteral("bypass")] = s.bypass;
    notes[QStringLiteral("sample_rate_hz")] = s.sampleRate;

    QSaveFile file(takeNotesPath(wavPath));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(notes).toJson(QJsonDocument::Indented));
    return file.commit();
}
