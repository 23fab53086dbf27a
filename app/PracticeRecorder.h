#pragma once

#include "PracticeRun.h"
#include "WindowMode.h"

#include <QElapsedTimer>
#include <QObject>
#include <QVector>

#include <optional>

class AppSettings;
class AudioEngine;
class ClientSession;
class FeedbackControls;
class PracticeLog;
class QTimer;

// Logs every feedback, recording and playback run of the window. The window's
// mode says what runs: a run begins when the window enters Feedback,
// Recording or Playing, and ends when it leaves that mode (a take recorded
// during a feedback run is a run of its own, between two feedback runs).
// The row is written when the run begins, its duration and xruns every
// minute, and its final figures (the parameters in use at the end) when it
// ends. A write that fails (a full disk) is kept and tried again at the next
// write, so a run is lost only if the program ends before room returns.
//
// Reads the engine's public state and the window's controls; never touches
// the audio callback. GUI thread only.
class PracticeRecorder : public QObject {
    Q_OBJECT

public:
    // Minute updates: a killed program loses at most this much practice.
    static constexpr int kUpdateIntervalMs = 60 * 1000;

    // What a run's row is filled from.
    struct Parts {
        const AudioEngine& engine;  // rate, latency, xruns, file names
        const FeedbackControls& feedback;
        const AppSettings& settings;  // devices, compensated delay
    };

    PracticeRecorder(const Parts& parts, PracticeLog& log, const ClientSession* session, QObject* parent = nullptr);
    ~PracticeRecorder() override;

    bool isLogging() const { return current_.has_value(); }
    // Finished runs not yet written (the database refused them).
    int unsavedRuns() const { return unsaved_.size(); }
    // Another schedule than a minute (tests, the benchmark).
    void setUpdateIntervalMs(int intervalMs);

    // Answers every mode change of the window: ends the run that the old
    // mode ran and begins the one the new mode runs.
    void followMode(WindowMode mode);

    // Ends the current run as the window closes.
    void endRun();

private:
    void beginRun(PracticeRun::Mode mode);
    void updateRun();
    void fillRun(PracticeRun& run) const;
    void writeUnsaved();

    Parts parts_;
    PracticeLog& log_;
    const ClientSession* session_;
    QTimer* updateTimer_;
    std::optional<PracticeRun> current_;
    QElapsedTimer clock_;       // since the current run began
    int xrunsAtStart_ = 0;      // the engine counts xruns per stream, not per run
    QVector<PracticeRun> unsaved_;
};
