/*
 * Carries the panel's file through choosing, playing and recording: a request checks the window's
 * mode, settles the current file, starts the engine, then sets the clock, the timer and the new
 * mode. The timer's ticks move the display and end the playback or the take when its time is up. A
 * take can run inside live feedback, and recordingJoinedFeedback_ decides whether the stop request
 * ends just the take or the whole run. A take's notes are written at its start and again at its
 * end; a filled takePath_ marks notes still open.
 */
#include "FilePanel.h"

#include "ActionButton.h"
#include "AppIdentity.h"
#include "AppSettings.h"
#include "AudioEngine.h"
#include "LivePlots.h"
#include "EngineErrors.h"
#include "WindowEvent.h"
#include "FeedbackControls.h"
#include "ModeController.h"
#include "PlaybackBar.h"
#include "PlotTitles.h"
#include "RecordingName.h"
#include "RecordingRoom.h"
#include "RunController.h"
#include "TakeNotes.h"
#include "UserPrompt.h"
#include "WindowWidgets.h"
#include "ui_guiApp.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace {

// The buttons of the overwrite question, left to right.
enum OverwriteAnswer { Overwrite = 0, SpecifyNewFile = 1, CancelRecording = 2 };
// The buttons of the question after an open that cannot be played.
enum ReopenAnswer { OpenAnother = 0, CancelOpen = 1 };
// The buttons of the warning about a disk short of room.
enum RoomAnswer { RecordAnyway = 0, CancelForRoom = 1 };

} // namespace

FilePanel::FilePanel(const Parts& parts)
    : parts_(parts)
    , chooser_(&parts.dialogParent)
    , status_(parts.form.progressFrame, parts.language)
{
}

void FilePanel::post(WindowEventKind::Type eventType)
{
    WindowEvent::post(&parts_.eventTarget, eventType);
}

// --- The current file ---

void FilePanel::clearCurrentFile()
{
    // The flags chosenForRecording and recordedHere keep their values; whatever names a new file
    // sets them as well.
    current_.name.clear();
    current_.folder.clear();
    current_.path.clear();
    showCurrentFile(QString());
}

// Keeps the end of a long path, where the file name is, and leaves the full path to the tooltip.
// The prefix counts toward the limit: were kShownLength 40, a path of 50 characters would show the
// 6 of the prefix and its own last 34.
void FilePanel::showCurrentFile(const QString& path)
{
    QLineEdit* edit = parts_.form.fileEdit;
    if (path.isEmpty()) {
        edit->clear();
        edit->setToolTip(QString());
        return;
    }
    const QString shown = QDir::toNativeSeparators(path);
    edit->setToolTip(shown);
    const QString ellipsis = QStringLiteral("[...] ");
    if (shown.length() > kShownLength)
        edit->setText(ellipsis + shown.right(kShownLength - ellipsis.length()));
    else
        edit->setText(shown);
}

// The file before the pick is kept in previous_, so that restorePreviousFile() can undo a pick the
// engine refuses. The pick is neither shown nor handed to the engine here; that is the caller's
// part.
bool FilePanel::chooseFileToOpen(const QString& startFolder)
{
    previous_ = current_;
    // Takes of earlier versions may sit in the folder their language gave them.
    const QString path = chooser_.chooseToOpen(startFolder, recordingFolders(parts_.settings.recordingsFolder()));
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    current_.name = info.fileName();
    current_.folder = info.absolutePath();
    current_.path = path;
    current_.chosenForRecording = false;
    current_.recordedHere = false;
    return true;
}

bool FilePanel::chooseRecordingFile()
{
    const QString path = chooser_.chooseForRecording(recordingFolder_);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    current_.name = info.fileName();
    current_.folder = info.absolutePath();
    // The next proposal starts in the folder picked now.
    recordingFolder_ = current_.folder;
    current_.path = path;
    current_.chosenForRecording = true;
    current_.recordedHere = false;
    return true;
}

// An empty path checks the file the engine already has. After a failure playRefusal() reads the
// engine's error code to choose the message.
bool FilePanel::preparePlayFile(const QString& path)
{
    AudioEngine& engine = parts_.engine;
    if (!path.isEmpty())
        engine.setPlayFile(path);
    return engine.checkPlayFile();
}

void FilePanel::restorePreviousFile()
{
    // The folder just browsed stays, so the next open dialog starts there.
    const QString browsed = current_.folder;
    current_ = previous_;
    // From here on the folder need not be the one that holds current_.path.
    current_.folder = browsed;
    // The engine still names the refused file; the next play prepares the
    // current one again.
    parts_.engine.clearPlayFile();
}

// --- The clock ---

void FilePanel::resetTimeDisplay()
{
    Ui::guiAppClass& form = parts_.form;
    // The seconds are set as the text "00", which brings its own leading zero, so the separate
    // zero digit is hidden.
    form.dummyLCD->hide();
    form.dummyLCD->display(0);
    form.minutesLCD->setDigitCount(2);
    form.minutesLCD->display(0);
    form.secondsLCD->display(QStringLiteral("00"));
}

// A number below 10 fills one digit, so dummyLCD supplies the zero before it. At 125 minutes and 7
// seconds the minutes take three digits, the zero appears and the seconds show 7. Negative minutes
// are shown as 0.
void FilePanel::showRecordingTime()
{
    Ui::guiAppClass& form = parts_.form;
    clock_.markShown();
    const int minutes = clock_.minutesShown();
    const int seconds = clock_.secondsShown();
    // Recordings of up to two hours start above 99 minutes.
    form.minutesLCD->setDigitCount(minutes > 99 ? 3 : 2);
    form.minutesLCD->display(minutes > 0 ? minutes : 0);
    form.dummyLCD->setVisible(seconds < 10);
    form.secondsLCD->display(seconds);
}

// The stored path becomes the current file only if it exists and the engine accepts it. Otherwise
// the panel and the engine both end up with no file, since the check may have left the refused
// name in the engine. The recording folder is set either way.
void FilePanel::restoreAtStartup()
{
    const QString recent = QDir::fromNativeSeparators(parts_.settings.recentFilePath);
    current_ = CurrentFile();
    current_.path = recent;
    previous_ = current_;
    if (FileChecks::isExistingFile(recent) && preparePlayFile(recent)) {
        const QFileInfo info(recent);
        current_.name = info.fileName();
        current_.folder = info.absolutePath();
        current_.path = info.absoluteFilePath();
    } else {
        clearCurrentFile();
        parts_.engine.clearPlayFile();
    }
    recordingFolder_ = QDir::fromNativeSeparators(parts_.settings.recordingsFolder());
    resetTimeDisplay();
}

// --- Open and new recording file ---

void FilePanel::openFileEvent()
{
    // The mode is tested first, so no dialog opens while something runs.
    if (parts_.modes.mode() != Idle || !chooseFileToOpen(current_.folder)) {
        refreshControls();
        return;
    }
    if (preparePlayFile(current_.path)) {
        showCurrentFile(current_.path);
        // The plots' time and frequency scales follow the file's rate.
        parts_.plots.updateScales();
        return;
    }
    const QString text = playRefusal(
        tr("Os dispositivos de áudio actualmente definidos\nnão possibilitam a reprodução do ficheiro especificado."));
    const int answer = UserPrompt::choose(&parts_.dialogParent, appName(), text,
                                          {tr("Abrir novo ficheiro"), tr("Cancelar")}, OpenAnother,
                                          CancelOpen);
    // Posted rather than called, so the restore below comes before the next dialog, which then
    // starts in the folder just browsed.
    if (answer == OpenAnother)
        post(WindowEventKind::OpenFile);
    restorePreviousFile();
}

void FilePanel::newFileEvent()
{
    // Feedback is allowed besides Idle because a take can join a running feedback.
    const int mode = parts_.modes.mode();
    if ((mode != Idle && mode != Feedback) || !chooseRecordingFile()) {
        refreshControls();
        return;
    }
    showCurrentFile(current_.path);
    // The scales are updated after the engine has let go of the play file, so they no longer
    // follow its rate.
    parts_.engine.clearPlayFile();
    parts_.plots.updateScales();
}

// --- Playback ---

void FilePanel::playEvent()
{
    // The play button works in Idle only; anything else is a stale request.
    if (parts_.modes.mode() != Idle) {
        refreshControls();
        return;
    }
    // Nothing chosen yet: the takes are what there is to hear.
    if (!hasCurrentFile() && !chooseFileToOpen(recordingFolder_)) {
        parts_.modes.setMode(Idle);
        return;
    }
    // The file may have been moved or deleted since it was chosen.
    if (!FileChecks::isExistingFile(current_.path)) {
        tell(tr("O caminho ou o nome do ficheiro actual não é válido.\n"));
        clearCurrentFile();
        parts_.modes.setMode(Idle);
        return;
    }
    // Prepared before each start, because the engine may have lost its play file since: a new
    // recording name and a refused open both clear it.
    if (!preparePlayFile(current_.path)) {
        tell(playRefusal(tr("Os dispositivos de áudio actualmente definidos não possibilitam a reprodução\n"
                            "do ficheiro actual.\n")));
        parts_.modes.setMode(Idle);
        return;
    }
    startPlayback();
}

// Makes the recording the current file and takes the same way as the play button, which also
// checks that the file exists. playEvent() returns nothing, so success is read from the mode:
// Playing is set only once the run has started. A file the engine refuses stays the current one.
bool FilePanel::playRecording(const QString& path)
{
    if (parts_.modes.mode() != Idle) {
        tell(tr("Pare o biofeedback ou a reprodução antes de ouvir outra gravação."));
        return false;
    }
    previous_ = current_;
    const QFileInfo info(path);
    current_.name = info.fileName();
    current_.folder = info.absolutePath();
    current_.path = info.absoluteFilePath();
    current_.chosenForRecording = false;
    current_.recordedHere = false;
    showCurrentFile(current_.path);
    playEvent();
    return parts_.modes.mode() == Playing;
}

void FilePanel::startPlayback()
{
    switch (parts_.runs.startPlayback()) {
    case RunController::StartResult::Started: break;
    case RunController::StartResult::Failed: parts_.modes.setMode(Idle); return;
    // The run already going keeps its clock, timer and mode.
    case RunController::StartResult::AlreadyRunning: return;
    }
    clock_.startPlayback();
    parts_.tickTimer.start(RecordingClock::kTickMs);
    // A file that has been played holds something, so recording to it later must ask before
    // overwriting, even if it was picked for recording.
    current_.chosenForRecording = false;
    parts_.modes.setMode(Playing);
    parts_.playbackBar.start();
    parts_.plotTitles.showPlayedSignal(true);
}

// The two codes that concern the file itself get the engine's own text; any other failure is put
// down to the devices, in the caller's words.
QString FilePanel::playRefusal(const QString& devicesText) const
{
    const int code = parts_.engine.errorCode();
    if (code == AudioEngine::PlayFileUnreadable || code == AudioEngine::PlayNameNotWav)
        return engineErrorText(code);
    return devicesText;
}

// --- Recording ---

void FilePanel::recordEvent()
{
    const int mode = parts_.modes.mode();
    if (mode != Idle && mode != Feedback) {
        refreshControls();
        return;
    }
    // The target is settled before the room is checked, because the free space is measured on the
    // disk of that file.
    const bool target = hasCurrentFile() ? recordingTargetConfirmed() : chooseRecordingFile();
    if (!target || !enoughRoomConfirmed()) {
        refreshControls();
        return;
    }
    status_.clear();
    // The mode read at the top still tells where the take began; startRecordingClock() changes the
    // window's mode to Recording later on.
    const bool started = mode == Idle ? startRecordingRun() : joinRecordingToFeedback();
    if (!started)
        return;
    recordingJoinedFeedback_ = mode == Feedback;
    // A copy of its own, so the closing notes go to this take even if the current file changes
    // meanwhile.
    takePath_ = current_.path;
    // Read after the start, when the engine's rate and latency belong to the run that carries the
    // take.
    takeAtStart_ = currentTakeSettings();
    // The take goes on without its notes: losing them loses no audio.
    writeTakeNotes(takePath_, takeAtStart_);
    startRecordingClock();
}

// May replace current_ by asking for another file, so the path must be read after this returns
// true.
bool FilePanel::recordingTargetConfirmed()
{
    // Nothing to lose: a file just picked for recording (the save dialog has
    // asked about replacing it), or a name with nothing behind it.
    if (current_.chosenForRecording || !FileChecks::isExistingFile(current_.path))
        return true;
    // The next take of a session: its name is proposed at once.
    if (current_.recordedHere)
        return chooseRecordingFile();
    const int answer = UserPrompt::choose(
        &parts_.dialogParent, appName(), tr("O ficheiro especificado já existe. Escrever por cima do ficheiro?"),
        {tr("Escrever por cima"), tr("Especificar novo ficheiro"), tr("Cancelar")},
        CancelRecording, CancelRecording);
    switch (answer) {
    case Overwrite: return true;
    case SpecifyNewFile: return chooseRecordingFile();
    // Any other answer counts as giving up and leaves the existing file alone.
    default: return false;
    }
}

bool FilePanel::startRecordingRun()
{
    switch (parts_.runs.startRecording(current_.path)) {
    case RunController::StartResult::Started: break;
    case RunController::StartResult::Failed: parts_.modes.setMode(Idle); return false;
    // The mode is left as it is here; on success it is startRecordingClock() that sets Recording.
    case RunController::StartResult::AlreadyRunning: return false;
    }
    parts_.feedback.showRealDelay();
    return true;
}

bool FilePanel::joinRecordingToFeedback()
{
    AudioEngine& engine = parts_.engine;
    if (!engine.setRecordFile(current_.path) || !engine.startRecording()) {
        // A file that could not be created has ended the run too; its stop
        // report takes the window on to Idle.
        parts_.modes.setMode(Feedback);
        return false;
    }
    return true;
}

void FilePanel::startRecordingClock()
{
    showCurrentFile(current_.path);
    // The file now holds a recording: the next take gets a name of its own.
    current_.chosenForRecording = false;
    current_.recordedHere = true;
    // Copied for the length of the take, so the countdown, the progress and the closing message
    // agree even if the setting changes meanwhile.
    recordingLimitSeconds_ = parts_.settings.recordingLimitSeconds;
    clock_.startRecording(recordingLimitSeconds_);
    // Shown at once, without waiting for the first tick.
    showRecordingTime();
    showRecordingProgress();
    parts_.tickTimer.start(RecordingClock::kTickMs);
    parts_.modes.setMode(Recording);
}

// --- The clock's tick ---

void FilePanel::tickEvent()
{
    const int mode = parts_.modes.mode();
    // Playback counts up from its start, a take counts down from its limit, and in other modes the
    // clock stands still.
    const RecordingClock::Counting counting = mode == Playing     ? RecordingClock::Counting::Up
                                              : mode == Recording ? RecordingClock::Counting::Down
                                                                  : RecordingClock::Counting::None;
    const RecordingClock::Tick tick = clock_.tick(counting);

    ActionButton* record = parts_.widgets.recordButton;
    if (tick.recordLook == RecordingClock::RecordLook::Enabled)
        record->setEnable();
    else if (tick.recordLook == RecordingClock::RecordLook::Active)
        record->setActive();

    if (tick.timeUp) {
        // No tick may count past the end while the engine winds down.
        parts_.tickTimer.stop();
        // A take that reaches its limit leaves the feedback running, even if it was started from
        // Idle. This differs from stopEvent(), which ends the whole run in that case.
        if (mode == Recording)
            endRecordingInsideRun(true);
        else
            parts_.runs.stop();
        return;
    }
    // The position is turned into whole seconds: 100000 frames at 44100 per second give 2. The
    // lower bound of 1 on the rate prevents a division by zero.
    if (tick.show) {
        // Once a pause or a seek has moved the playback away from its
        // running time, the clock shows where the playback is.
        if (mode == Playing && parts_.playbackBar.hasMoved())
            clock_.setSeconds(int(parts_.engine.playPositionFrames() / std::max(parts_.engine.activeRate(), 1)));
        showRecordingTime();
        if (mode == Recording)
            showRecordingProgress();
    }
}

void FilePanel::stopEvent()
{
    // A take that joined the feedback ends alone and the feedback goes on; playback and a take
    // started from Idle end with their run.
    if (parts_.modes.mode() == Recording && recordingJoinedFeedback_)
        endRecordingInsideRun(false);
    else
        parts_.runs.stop();
}

void FilePanel::runEnded()
{
    // Closes the notes of a take that ended with its run; if endRecordingInsideRun() has closed
    // them already, this does nothing.
    finishTakeNotes();
    status_.clear();
    recordingJoinedFeedback_ = false;
}

// Ends the take while the engine keeps running, and takes the window back to Feedback. If the run
// is already over, the notes are left for runEnded() to finish.
void FilePanel::endRecordingInsideRun(bool timeUp)
{
    parts_.tickTimer.stop();
    AudioEngine& engine = parts_.engine;
    // A run that has ended already takes the window on by its own report.
    if (!engine.isRunning())
        return;
    // Stopped before the notes are finished, so that the frame count they use no longer grows.
    engine.stopRecording();
    finishTakeNotes();
    engine.clearRecordFile();
    recordingJoinedFeedback_ = false;
    parts_.modes.setMode(Feedback);
    if (timeUp)
        status_.showTimeUp(recordingLimitSeconds_);
    else
        status_.clear();
}

void FilePanel::showRecordingProgress()
{
    const AudioEngine& engine = parts_.engine;
    // The clock holds the time left, so the difference is the time recorded: with a limit of 600
    // and the clock at 585, 15 seconds.
    status_.showLive(recordingLimitSeconds_ - clock_.seconds(), RecordingRoom::bytesForFrames(engine.recordedFrames()));
}

// Compares the free space with what a take of full length would need, and warns rather than
// refuses. A negative figure, meaning the space is not known, does not hold the recording up.
bool FilePanel::enoughRoomConfirmed()
{
    // The configured rate is used because no run need be active yet.
    const int rate = parts_.engine.config.sampleRate;
    const int limit = parts_.settings.recordingLimitSeconds;
    // Taken from the path, since current_.folder can be a folder that was merely browsed.
    const qint64 free = RecordingRoom::freeBytesAt(QFileInfo(current_.path).absolutePath());
    if (free < 0 || free >= RecordingRoom::bytesFor(limit, rate))
        return true;
    const QString text =
        tr("O disco tem espaço para cerca de %1 de gravação, menos do que o tempo máximo de gravação (%2).\n"
           "A gravação pára quando o disco ficar cheio.")
            .arg(RecordingStatus::duration(RecordingRoom::secondsThatFit(free, rate)),
                 RecordingStatus::duration(limit));
    const int answer = UserPrompt::choose(&parts_.dialogParent, appName(), text, {tr("Gravar mesmo assim"), tr("Cancelar")},
                                          CancelForRoom, CancelForRoom);
    return answer == RecordAnyway;
}

// Writes the notes again with the settings at the end and the length. Clearing takePath_ makes a
// second call for the same take do nothing.
void FilePanel::finishTakeNotes()
{
    if (takePath_.isEmpty())
        return;
    const TakeSettings atEnd = currentTakeSettings();
    // The length uses the rate noted at the start, with 1 as the lowest divisor: 72000 frames at
    // 48000 per second give 1.5 seconds.
    const int rate = std::max(takeAtStart_.sampleRate, 1);
    writeTakeNotes(takePath_, takeAtStart_, &atEnd, double(parts_.engine.recordedFrames()) / rate);
    takePath_.clear();
}

TakeSettings FilePanel::currentTakeSettings() const
{
    const FeedbackControls& feedback = parts_.feedback;
    const AudioEngine& engine = parts_.engine;
    TakeSettings take;
    // In the snapshot made at the end of a take, this is the time of the end.
    take.started = QDateTime::currentDateTime();
    take.delayMs = feedback.delay();
    // The current run's, or the last one's when the take ended with its run.
    take.earDelayMs = engine.activeRate() > 0 ? engine.totalLatencyMs() : -1.0;
    take.pitch = feedback.pitch();
    take.volume = feedback.volume();
    take.algorithm = feedback.algorithm();
    take.bypass = feedback.bypass();
    take.compensatedDelay = parts_.settings.compensatedDelay;
    take.sampleRate = engine.activeRate();
    return take;
}

void FilePanel::tell(const QString& text)
{
    UserPrompt::information(&parts_.dialogParent, appName(), text);
}

// Setting the same mode again puts the controls back to what it allows after a request that led
// nowhere.
void FilePanel::refreshControls()
{
    parts_.modes.setMode(parts_.modes.mode());
}
