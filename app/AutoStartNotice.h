#pragma once

#include <QFrame>
#include <QString>
#include <QTimer>

#include <functional>

class QLabel;
class QPushButton;

// A notice laid over the top of the window for a few seconds after the
// feedback has started by itself: it says what is running (delay, pitch,
// volume, algorithm) and offers a one-click stop. Whoever sits down in front
// of a window that is already playing sound into their ears sees at once
// what they hear and how to end it.
//
// GUI thread only.
class AutoStartNotice : public QFrame {
    Q_OBJECT

public:
    static constexpr int kShownMs = 8000;
    static constexpr int kHeight = 60;

    struct Running {
        int delayMs = 0;
        int pitch = 0;   // -100 .. 100
        int volume = 0;  // 0 .. 100
        QString algorithm;
    };

    // parent: the window's central widget; over: the widget whose top the
    // notice covers (its width, its top left corner). stop: ends the feedback.
    AutoStartNotice(QWidget* parent, const QWidget* over, std::function<void()> stop);

    // Shows what runs, for kShownMs.
    void showRunning(const Running& running);
    // Goes away at once (the feedback has ended, or the stop was clicked).
    void dismiss();

    QLabel* detailsLabel() const { return details_; }
    QPushButton* stopButton() const { return stopButton_; }

private:
    void layOut();

    const QWidget* over_;
    std::function<void()> stop_;
    QLabel* title_;
    QLabel* details_;
    QPushButton* stopButton_;
    QTimer hideTimer_;
};
