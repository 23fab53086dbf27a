#pragma once

class QLabel;

// The small figure under the delay display: the delay the ear really gets
// while a stream runs (the slider's delay plus the device buffers and the
// pitch shifter's own lag). It stays, greyed, after the stream stops.
//
// GUI thread only.
class RealDelayDisplay {
public:
    explicit RealDelayDisplay(QLabel* label);

    void showRunning(double milliseconds);
    void showStopped();

private:
    QLabel* label_;
};
