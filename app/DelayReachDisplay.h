#pragma once

#include <QObject>

class QLabel;
class QSlider;
class QWidget;
class UnreachableBand;

// What the delay control can and cannot give when it means the delay at the
// ear: a shaded band along the delay slider over the delays shorter than the
// chain reaches (from the slider's minimum to the reachable minimum), and a
// short note under the "≈ N ms" figure - the reachable minimum when the
// chosen delay is below it, else, during a run, whether the devices' part of
// the figure was measured or calculated.
//
// Both widgets are made here, over the form's fixed geometry, as siblings of
// the slider. GUI thread only.
class DelayReachDisplay : public QObject {
    Q_OBJECT

public:
    DelayReachDisplay(QSlider* delaySlider, QLabel* realDelayLabel);

    struct State {
        bool compensated = false;   // off: the control is not the delay at the ear
        double minimumMs = 0.0;     // the shortest delay the chain reaches
        int settingMs = 40;         // the delay control's value
        bool running = false;
        bool measured = false;      // the devices' part of the figure was measured
    };
    void show(const State& state);

    QLabel* note() const { return note_; }
    QWidget* band() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeBand();

    QSlider* slider_;
    QLabel* note_;
    UnreachableBand* band_;
    double bandEndMs_ = 0.0;
};
