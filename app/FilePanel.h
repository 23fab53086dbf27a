#pragma once

#include "FileChooser.h"
#include "InterfaceLanguage.h"
#include "RecordingClock.h"
#include "RecordingStatus.h"
#include "TakeNotes.h"
#include "WindowEvent.h"

#include <QCoreApplication>
#include <QString>

class AppSettings;
class AudioEngine;
class LivePlots;
class FeedbackControls;
class ModeController;
class PlaybackBar;
class PlotTitles;
class QTimer;
class QWidget;
class RunController;
class WindowWidgets;
namespace Ui { class guiAppClass; }

// The file panel of the main window: the current file and its display, the
// recording folder, the open and new-recording commands, playing and
// recording the current file, and the clock that shows the playback time or
// the recording time left and ends a playback or a recording whose time is
// up.
//
// A recording lives inside a feedback run: started from Idle it starts the
// feedback with it, started during feedback it joins it. When its time is up
// only the recording ends and the feedback goes on; the panel's stop button
// ends only the recording when the feedback was running before it, and the
// whole run otherwise. Each take is described in a notes file beside it
// (TakeNotes).
//
// The window's slots post the commands; the *Event methods carry them out
// when the window handles the events. Runs are started and stopped through
// the run controller.
//
// GUI thread only.
class FilePanel {
    // Its texts belong to the window's translation context.
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    // Longest text fileEdit shows; longer paths keep their end.
    static constexpr int kShownLength = 57;

    // What the panel works on; all of it outlives the panel.
    struct Parts {
        QWidget& dialogParent;     // the window, over which questions and dialogs open
        InterfaceLanguage::Language language;  // for the status texts
        Ui::guiAppClass& form;
        WindowWidgets& widgets;
        AppSettings& settings;
        AudioEngine& engine;
        LivePlots& plots;
        ModeController& modes;
        RunController& runs;
        FeedbackControls& feedback;  // the parameters a take's notes record
        PlaybackBar& playbackBar;
        PlotTitles& plotTitles;
        QTimer& tickTimer;           // the clock's tick
        QObject& eventTarget;        // receives the posted commands
    };

    explicit FilePanel(const Parts& parts);
    FilePanel(const FilePanel&) = delete;
    FilePanel& operator=(const FilePanel&) = delete;

    // --- The current file ---
    // Absolute path, "/" separators; empty when there is none.
    const QString& currentFile() const { return current_.path; }
    const QString& fileName() const { return current_.name; }
    const QString& fileFolder() const { return current_.folder; }
    bool hasCurrentFile() const { return !current_.path.isEmpty(); }
    // The file was picked in the new-recording dialog and nothing has been
    // recorded into it since, so recording to it needs no overwrite question.
    bool chosenForRecording() const { return current_.chosenForRecording; }
    // Where the new-recording dialog proposes the next recording.
    const QString& recordingFolder() const { return recordingFolder_; }
    // Where the next recording is proposed (a chosen client's own folder).
    void setRecordingFolder(const QString& folder) { recordingFolder_ = folder; }
    // Forgets the current file and empties the display.
    void clearCurrentFile();
    // Shows path in fileEdit with native separators, the full path in the tool
    // tip; a path longer than the field keeps its last characters after "[...] ".
    void showCurrentFile(const QString& path);
    void redisplayCurrentFile() { showCurrentFile(current_.path); }

    // --- The clock ---
    // 0:00 without the leading-zero digit.
    void resetTimeDisplay();
    // The clock's counter as m:ss.
    void showRecordingTime();
    RecordingClock& clock() { return clock_; }

    // Window set-up, before the engine's error signal is connected: the last
    // file used, when it still exists and the devices can play it; the
    // recording folder from the settings; an empty clock.
    void restoreAtStartup();

    // --- Commands, carried out from the window's events ---
    void openFileEvent();   // Idle only
    void newFileEvent();    // Idle and Feedback
    void playEvent();       // Idle only
    // Makes path the current file and plays it, as if it had been opened and
    // played (a recording chosen in the Progress view). Idle only: otherwise
    // the user is told to stop first and false is returned.
    bool playRecording(const QString& path);
    void recordEvent();     // Idle and Feedback
    void tickEvent();
    // The panel's stop button.
    void stopEvent();
    // The engine has ended the run.
    void runEnded();

    const RecordingStatus& recordingStatus() const { return status_; }

private:
    struct CurrentFile {
        QString name;    // without folder
        QString folder;  // absolute
        QString path;    // absolute
        bool chosenForRecording = false;
        bool recordedHere = false;  // a take of this session
    };

    bool chooseFileToOpen(const QString& startFolder);
    bool chooseRecordingFile();
    bool preparePlayFile(const QString& path);
    void restorePreviousFile();

    // Starts the engine on the prepared current file, and the clock.
    void startPlayback();
    // The overwrite question, when the current file holds something that
    // was not picked to be recorded over.
    bool recordingTargetConfirmed();
    // A new live run that records from its start; false when it did not start.
    bool startRecordingRun();
    // Recording starts inside the running feedback; false when refused.
    bool joinRecordingToFeedback();
    void startRecordingClock();
    // Asks before a recording the disk cannot hold to its time limit.
    bool enoughRoomConfirmed();
    TakeSettings currentTakeSettings() const;
    // The notes of a take that has just ended: its length, and how the
    // feedback was set at its end.
    void finishTakeNotes();
    // Ends the recording, the feedback going on.
    void endRecordingInsideRun(bool timeUp);
    void showRecordingProgress();

    // Why the engine will not play the file: a file it cannot read is told
    // as such; otherwise devicesText (the devices cannot play it).
    QString playRefusal(const QString& devicesText) const;
    void tell(const QString& text);
    void refreshControls();
    void post(WindowEventKind::Type eventType);

    Parts parts_;
    FileChooser chooser_;
    CurrentFile current_;
    // The current file as it was before the last open dialog, given back when
    // the file picked there cannot be played.
    CurrentFile previous_;
    QString recordingFolder_;
    RecordingClock clock_;
    RecordingStatus status_;
    // The recording joined a feedback that was running before it.
    bool recordingJoinedFeedback_ = false;
    int recordingLimitSeconds_ = 0;
    // The take being recorded, for its notes.
    QString takePath_;
    TakeSettings takeAtStart_;
};
