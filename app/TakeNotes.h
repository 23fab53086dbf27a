#pragma once

#include "PitchAlgorithm.h"

#include <QDateTime>
#include <QString>

// The feedback settings a take was recorded with, kept beside its WAV file in
// a small JSON file of the same name (2026-12-14_001.wav →
// 2026-12-14_001.json), so a therapist reviewing takes later knows what the
// client heard. The WAV file itself is not touched.
struct TakeSettings {
    bool sameFeedbackAs(const TakeSettings& other) const;

    QDateTime started;
    int delayMs = 40;          // the delay control
    double earDelayMs = -1.0;  // what the ear really got; below 0 when not known
    int pitch = 0;             // -100 .. 100 (percent of an octave)
    int volume = 50;           // 0 .. 100
    PitchAlgorithm algorithm = PitchAlgorithm::TimeDomain;
    bool bypass = false;
    bool compensatedDelay = false;
    int sampleRate = 0;
};

// The notes' file for a recording: its name with ".json" for ".wav".
QString takeNotesPath(const QString& wavPath);

// Writes the notes (replacing any earlier ones whole); false when the file
// could not be written. GUI thread.
//   atStart       - the settings when the take began;
//   atEnd         - when the take has ended: its settings then, written as
//                   well only when the feedback was changed during the take;
//   seconds       - when the take has ended: its length.
bool writeTakeNotes(const QString& wavPath, const TakeSettings& atStart, const TakeSettings* atEnd = nullptr,
                    double seconds = -1.0);
