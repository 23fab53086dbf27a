#pragma once

#include "PracticeRun.h"

#include <QObject>

class ClientSession;
class MainWindow;
class PracticeLog;
class QTimer;

// Logs every feedback, recording and playback run of the window: a row when
// the run starts, its duration and xruns brought up to date every minute, the
// final figures when it ends. Reads the engine's public state on the GUI
// thread from the window's mode changes; never touches the audio callback.
//
// GUI thread only.
class PracticeRecorder : public QObject {
    Q_OBJECT

public:
    // Minute updates: a killed program loses at most this much practice.
    static constexpr int kUpdateIntervalMs = 60 * 1000;

    PracticeRecorder(MainWindow& window, PracticeLog& log, ClientSession* session, QObject* parent = nullptr);
    ~PracticeRecorder() override;

    // The window entered a run of that mode (the mode's number) or left it.
    void runStarted(PracticeRun::Mode mode);
    void runEnded();
    bool isLogging() const { return current_.has_value(); }
    // For tests: a shorter schedule than a minute.
    void setUpdateIntervalMs(int intervalMs);

private:
    void updateRunning();
    PracticeRun describeRun(PracticeRun::Mode mode) const;

    MainWindow& window_;
    PracticeLog& log_;
    ClientSession* session_;
    QTimer* updateTimer_;
    std::optional<PracticeRun> current_;
    qint64 startedMs_ = 0;  // steady clock at the start
};
