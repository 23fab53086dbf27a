#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>

class AudioEngine;
class QLabel;
class QSlider;
class QToolButton;
class QWidget;

// The playback's own controls, shown only while a file plays: a pause /
// resume button and a position slider in the file panel, and the position
// with the file's duration ("0:12 / 1:05") in the panel's header, so it
// stays in sight when the panel is collapsed. Dragging the slider (or its
// keys: arrows 5 s, PageUp/PageDown 30 s, Home/End) moves the playback;
// the pause button (or Space, through the window's shortcuts) holds it.
//
// GUI thread only. The figures are read from the engine five times a second.
class PlaybackBar : public QObject {
    Q_OBJECT

public:
    // Arrow keys and PageUp/PageDown on the slider, in seconds.
    static constexpr int kStepSeconds = 5;
    static constexpr int kPageSeconds = 30;
    static constexpr int kRefreshMs = 200;

    // controls: the frame the button and slider fill; header: the panel
    // header whose right end shows the time.
    PlaybackBar(AudioEngine& engine, QWidget* controls, QWidget* header);

    // A playback has started: the file's duration from the engine, the
    // position at 0, the controls shown.
    void start();
    // The playback has ended: the controls go.
    void stop();
    bool isShown() const;
    // Puts the button and the slider between two stops of the Tab chain.
    void placeInTabChain(QWidget* after, QWidget* before);

    void togglePause();
    bool isPaused() const { return paused_; }
    // A pause or a seek since the start: the running time and the position
    // have parted.
    bool hasMoved() const { return moved_; }
    // Moves the playback to that second of the file.
    void seekTo(int seconds);

    // "m:ss", or "h:mm:ss" from an hour on.
    static QString clockText(std::int64_t seconds);

    QToolButton* pauseButton() const { return pauseButton_; }
    QSlider* positionSlider() const { return slider_; }
    QLabel* timeLabel() const { return time_; }

private:
    void refresh();
    void showPosition(std::int64_t seconds);
    void showPauseState();
    void sliderValueChanged(int value);
    std::int64_t engineSeconds() const;

    AudioEngine& engine_;
    QToolButton* pauseButton_;
    QSlider* slider_;
    QLabel* time_;
    QTimer refresh_;
    std::int64_t durationSeconds_ = 0;
    bool paused_ = false;
    bool moved_ = false;
    bool settingSlider_ = false; // the bar itself moves the slider: no seek
    // A seek the engine has not yet reached; the slider holds it meanwhile.
    std::int64_t pendingSeek_ = -1;
    int pendingRefreshes_ = 0;
};
