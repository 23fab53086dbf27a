/*
 * Turns each request for a run into one fixed sequence on the engine, the processor and the plots.
 * The start methods differ in which engine file they clear or set before startStream() takes over
 * and reports the outcome. Ending is split in two: stop() only asks the engine, and endRun()
 * passes the end on as a signal.
 */
#include "RunController.h"

#include "AudioEngine.h"
#include "LivePlots.h"
#include "EffectProcessor.h"

RunController::RunController(AudioEngine& engine, EffectProcessor& processor, LivePlots& plots, QObject* parent)
    : QObject(parent)
    , engine_(engine)
    , processor_(processor)
    , plots_(plots)
{
}

RunController::StartResult RunController::startFeedback()
{
    engine_.clearPlayFile();
    engine_.clearRecordFile();
    return startStream(RunKind::Feedback);
}

RunController::StartResult RunController::startRecording(const QString& path)
{
    engine_.clearPlayFile();
    if (!engine_.setRecordFile(path))
        return StartResult::Failed;
    return startStream(RunKind::Recording);
}

RunController::StartResult RunController::startPlayback()
{
    engine_.clearRecordFile();
    return startStream(RunKind::Playback);
}

RunController::StartResult RunController::startStream(RunKind kind)
{
    // The scales follow the rate of the file or of the devices.
    plots_.updateScales();
    // Comes before the running check, so a request made during a run still switches the
    // pass-through: on for Playback, off otherwise.
    processor_.setPassThrough(kind == RunKind::Playback);
    if (engine_.isRunning())
        return StartResult::AlreadyRunning;
    // A bypass left from the last run would silence the shifter of this one.
    engine_.setBypass(false);
    if (!engine_.startAudio())
        return StartResult::Failed;
    // A failed start never gets here, so it wakes no plots and emits no runStarted().
    plots_.startPlots();
    emit runStarted(kind);
    return StartResult::Started;
}

void RunController::stop()
{
    engine_.requestStop();
}

bool RunController::isRunning() const
{
    return engine_.isRunning();
}

void RunController::endRun()
{
    emit runEnded();
}
