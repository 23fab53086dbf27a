#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>

// One feedback, recording or playback run, as the practice log keeps it.
struct PracticeRun {
    // Stored as these numbers; never reorder.
    enum class Mode { Feedback = 0, Recording = 1, Playback = 2 };

    qint64 id = 0;                   // 0 until the log has stored it
    std::optional<qint64> clientId;  // none: practised without a chosen client
    QDateTime startedUtc;
    double durationS = 0.0;
    Mode mode = Mode::Feedback;
    int delayMs = 40;                // the setting
    double earDelayMs = 0.0;         // what the ear heard, from the latency report
    int pitchPercent = 0;
    int volumePercent = 50;
    int algorithm = 0;               // as the INI stores it
    bool compensatedDelay = false;
    QString device;                  // "input → output" as the user chose them
    int sampleRateHz = 0;
    int xruns = 0;
    QString recordingFile;           // the take written or the file played; empty otherwise
};
