#pragma once

#include <QObject>
#include <QString>

class AudioEngine;
class LivePlots;
class EffectProcessor;

// Starts and stops the window's runs: live feedback, feedback that records
// from its first sample, and the playback of a file. Every start goes through
// the same steps (the engine's files, the plots' scales, the processor's
// pass-through, the stream, the plots' worker), so a run cannot come up with
// the plots asleep or the shifter still bypassed from the last one.
//
// The panels and the tray ask for runs here; the window answers runStarted()
// and runEnded() (which the engine's stop report reaches through endRun()).
//
// GUI thread only. The engine's stop report may be emitted on the audio
// callback; the window queues it onto the GUI thread before calling endRun().
class RunController : public QObject {
    Q_OBJECT

public:
    enum class RunKind { Feedback, Recording, Playback };
    enum class StartResult {
        Started,
        AlreadyRunning,  // a run was going already; the request changed its settings only
        Failed,          // the engine refused (and has reported why)
    };

    RunController(AudioEngine& engine, EffectProcessor& processor, LivePlots& plots, QObject* parent = nullptr);

    // Live feedback, neither playing nor recording a file.
    StartResult startFeedback();
    // Live feedback written to path from its start.
    StartResult startRecording(const QString& path);
    // The file the engine holds, heard as it is apart from the volume.
    StartResult startPlayback();
    // Asks the engine to end the run; runEnded() follows once it has.
    void stop();

    bool isRunning() const;

    // The engine has ended the run (whoever asked for it).
    void endRun();

signals:
    void runStarted(RunController::RunKind kind);
    void runEnded();

private:
    StartResult startStream(RunKind kind);

    AudioEngine& engine_;
    EffectProcessor& processor_;
    LivePlots& plots_;
};
