#pragma once

#include <QString>

class MainWindow;

// The file panel of the main window: the current file and its display, the
// recording folder, and the clock that shows the playback time or the
// recording time left.
//
// The display side is complete. The commands (open, new recording file, play,
// record, and the clock's tick) are reached through the window's events; they
// do not start anything yet and only give the panel's buttons back their
// mode's looks, so a latched button never stays stuck.
//
// GUI thread only.
class FilePanel {
public:
    // Longest text fileEdit shows; longer paths keep their end.
    static constexpr int kShownLength = 57;

    explicit FilePanel(MainWindow& window);
    FilePanel(const FilePanel&) = delete;
    FilePanel& operator=(const FilePanel&) = delete;

    // --- The current file ---
    const QString& currentFile() const { return currentFile_; }
    bool hasCurrentFile() const { return !currentFile_.isEmpty(); }
    const QString& recordingFolder() const { return recordingFolder_; }
    // Forgets the current file and empties the display.
    void clearCurrentFile();
    // Shows path in fileEdit with native separators, the full path in the tool
    // tip; a path longer than the field keeps its last characters after "[...] ".
    void showCurrentFile(const QString& path);
    void redisplayCurrentFile() { showCurrentFile(currentFile_); }

    // --- The clock ---
    // 0:00 without the leading-zero digit.
    void resetTimeDisplay();
    // The seconds counter as m:ss.
    void showRecordingTime();

    // Window set-up: the recording folder from the settings, an empty clock.
    void restoreAtStartup();

    // --- Commands, carried out from the window's events ---
    void openFileEvent();
    void newFileEvent();
    void playEvent();
    void recordEvent();
    void tickEvent();

private:
    void refreshControls();

    MainWindow& window_;
    QString fileName_;
    QString fileFolder_;
    QString currentFile_;
    QString recordingFolder_;
    int seconds_ = 0;
};
