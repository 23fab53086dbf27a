/*
 * Builds a JSON object from the settings at a take's start, adds its length and its final settings
 * where they apply, and saves it beside the recording. putFeedback() writes the same keys at the
 * top level and under "at_end", so the two can be compared key by key. sameFeedbackAs() decides
 * whether the second set is written.
 */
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
    // completeBaseName() drops only the last suffix: "a.b.wav" gives "a.b.json".
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".json"));
}

bool TakeSettings::sameFeedbackAs(const TakeSettings& o) const
{
    // Ear delays are compared in the tenths that get written: 12.31 and 12.34 both become 123 and
    // count as equal.
    return delayMs == o.delayMs && qRound(earDelayMs * 10.0) == qRound(o.earDelayMs * 10.0) && pitch == o.pitch &&
           volume == o.volume && algorithm == o.algorithm && bypass == o.bypass &&
           compensatedDelay == o.compensatedDelay;
}

namespace {

// The feedback's settings, as both the start and the end of a take write them.
void putFeedback(QJsonObject& notes, const TakeSettings& s)
{
    notes[QStringLiteral("delay_ms")] = s.delayMs;
    notes[QStringLiteral("compensated_delay")] = s.compensatedDelay;
    // Rounded to a tenth: finer than anyone hears, short enough to read.
    notes[QStringLiteral("ear_delay_ms")] =
        s.earDelayMs < 0.0 ? QJsonValue() : QJsonValue(qRound(s.earDelayMs * 10.0) / 10.0);
    notes[QStringLiteral("pitch_percent")] = s.pitch;
    notes[QStringLiteral("volume_percent")] = s.volume;
    notes[QStringLiteral("algorithm")] =
        s.algorithm == PitchAlgorithm::FrequencyDomain ? QStringLiteral("frequency") : QStringLiteral("time");
    notes[QStringLiteral("bypass")] = s.bypass;
}

} // namespace

bool writeTakeNotes(const QString& wavPath, const TakeSettings& s, const TakeSettings* atEnd, double seconds)
{
    QJsonObject notes;
    notes[QStringLiteral("recording")] = QFileInfo(wavPath).fileName();
    // Qt's ISO text for a local time carries no UTC offset; the conversion adds it, as in
    // "+01:00".
    notes[QStringLiteral("date")] = s.started.toOffsetFromUtc(s.started.offsetFromUtc()).toString(Qt::ISODate);
    putFeedback(notes, s);
    notes[QStringLiteral("sample_rate_hz")] = s.sampleRate;
    // The default of -1 leaves the key out, while a length of 0 is written; 12.346 becomes 12.35.
    if (seconds >= 0.0)
        notes[QStringLiteral("duration_s")] = qRound(seconds * 100.0) / 100.0;
    if (atEnd && !atEnd->sameFeedbackAs(s)) {
        QJsonObject end;
        putFeedback(end, *atEnd);
        notes[QStringLiteral("changed_during_take")] = true;
        notes[QStringLiteral("at_end")] = end;
    }

    // The text goes to a temporary file that commit() renames into place, and an earlier write
    // error makes commit() return false.
    QSaveFile file(takeNotesPath(wavPath));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(notes).toJson(QJsonDocument::Indented));
    return file.commit();
}
