/*
 * Turns the window's mode changes into rows of the practice log. followMode() closes the run in
 * progress and opens the next; in between, a timer refreshes the open row through updateRun().
 * current_ holds the open run, whose id stays 0 while the log has refused its row. Finished runs
 * that were refused wait in unsaved_ and are retried at each begin, update and end.
 */
#include "PracticeRecorder.h"

#include "AppSettings.h"
#include "AudioEngine.h"
#include "ClientSession.h"
#include "FeedbackControls.h"
#include "PracticeLog.h"
#include "WindowMode.h"

#include <QDir>
#include <QTimer>

namespace {

std::optional<PracticeRun::Mode> runModeOf(WindowMode windowMode)
{
    switch (windowMode) {
    case Feedback: return PracticeRun::Mode::Feedback;
    case Recording: return PracticeRun::Mode::Recording;
    case Playing: return PracticeRun::Mode::Playback;
    default: return std::nullopt;
    }
}

// The engine lets go of the file name when a run ends; the name seen while
// the run went on stays.
void keepFileName(PracticeRun& run, const QString& engineFile)
{
    if (!engineFile.isEmpty())
        run.recordingFile = QDir::toNativeSeparators(engineFile);
}

}  // namespace

PracticeRecorder::PracticeRecorder(const Parts& parts, PracticeLog& log, const ClientSession* session,
                                   QObject* parent)
    : QObject(parent)
    , parts_(parts)
    , log_(log)
    , session_(session)
    , updateTimer_(new QTimer(this))
{
    updateTimer_->setInterval(kUpdateIntervalMs);
    connect(updateTimer_, &QTimer::timeout, this, &PracticeRecorder::updateRun);
}

PracticeRecorder::~PracticeRecorder()
{
    // The last run is written from here, so the log, the engine, the controls and the settings
    // must still exist.
    endRun();
}

void PracticeRecorder::setUpdateIntervalMs(int intervalMs)
{
    updateTimer_->setInterval(intervalMs);
}

void PracticeRecorder::followMode(WindowMode mode)
{
    const std::optional<PracticeRun::Mode> runMode = runModeOf(mode);
    // Being told the same mode twice must not split one run into two rows.
    if (current_ && runMode == current_->mode)
        return;
    // Ends first, because beginRun() overwrites the clock, the xrun baseline and current_.
    endRun();
    if (runMode)
        beginRun(*runMode);
}

void PracticeRecorder::beginRun(PracticeRun::Mode mode)
{
    writeUnsaved();
    PracticeRun run;
    run.mode = mode;
    run.clientId = session_ && session_->current() ? std::optional<qint64>(session_->current()->id) : std::nullopt;
    run.startedUtc = QDateTime::currentDateTimeUtc();
    // Must precede fillRun(), which subtracts it: 7 now and 9 at the end make 2 xruns for this
    // run.
    xrunsAtStart_ = parts_.engine.xrunCount();
    clock_.start();
    fillRun(run);
    run.id = log_.begin(run);  // 0 on failure: finish() then inserts the whole run
    current_ = run;
    updateTimer_->start();
}

void PracticeRecorder::updateRun()
{
    if (!current_)
        return;
    writeUnsaved();
    const double durationS = clock_.elapsed() / 1000.0;
    const int xruns = parts_.engine.xrunCount() - xrunsAtStart_;
    if (current_->id != 0) {
        log_.update(current_->id, durationS, xruns);
        return;
    }
    // The begin was refused: try the whole row again.
    PracticeRun run = *current_;
    run.durationS = durationS;
    run.xruns = xruns;
    current_->id = log_.begin(run);
}

void PracticeRecorder::endRun()
{
    if (!current_)
        return;
    // The run is copied out and current_ cleared before the write, so a refused run lives on only
    // in unsaved_.
    updateTimer_->stop();
    PracticeRun run = *current_;
    current_.reset();
    run.durationS = clock_.elapsed() / 1000.0;
    // Filled a second time so that the row ends with the parameters now in use.
    fillRun(run);
    if (!log_.finish(run))
        unsaved_.append(run);
    writeUnsaved();
}

void PracticeRecorder::fillRun(PracticeRun& run) const
{
    const AudioEngine& engine = parts_.engine;
    const FeedbackControls& feedback = parts_.feedback;
    const AppSettings& settings = parts_.settings;
    run.delayMs = feedback.delay();
    run.pitchPercent = feedback.pitch();
    run.volumePercent = feedback.volume();
    run.algorithm = algorithmNumber(feedback.algorithm());
    run.compensatedDelay = settings.compensatedDelay;
    run.sampleRateHz = engine.activeRate();
    run.xruns = engine.xrunCount() - xrunsAtStart_;
    if (run.mode == PracticeRun::Mode::Playback) {
        // A playback has no path from microphone to ear, so it gets no delay and only the output
        // device.
        run.earDelayMs = 0.0;
        run.device = settings.outputDeviceName;
        keepFileName(run, engine.playFileName());
    } else {
        run.earDelayMs = engine.totalLatencyMs();
        run.device = settings.inputDeviceName + QStringLiteral(" → ") + settings.outputDeviceName;
        if (run.mode == PracticeRun::Mode::Recording)
            keepFileName(run, engine.recordFileName());
    }
}

void PracticeRecorder::writeUnsaved()
{
    // Oldest first, stopping at the first refusal; that run and those behind it keep their places
    // for the next try.
    while (!unsaved_.isEmpty() && log_.finish(unsaved_.first()))
        unsaved_.removeFirst();
}
