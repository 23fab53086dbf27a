#pragma once

#include <QCoreApplication>

class ImageExpand;
class QLabel;

// The titles of the two plot panels name the signal the plots show: the
// microphone's (the input) during feedback and while idle, the file's during
// a playback. The headers' accessible names follow, so a screen reader says
// the same as the screen.
//
// GUI thread only.
class PlotTitles {
    // Its texts belong to the window's translation context.
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    PlotTitles(QLabel* timeTitle, QLabel* spectralTitle, ImageExpand* timeHeader, ImageExpand* spectralHeader);

    // true: the played file's signal; false: the input signal.
    void showPlayedSignal(bool played);
    bool showsPlayedSignal() const { return played_; }

    static QString timeTitle(bool played);
    static QString spectralTitle(bool played);

private:
    QLabel* timeTitle_;
    QLabel* spectralTitle_;
    ImageExpand* timeHeader_;
    ImageExpand* spectralHeader_;
    bool played_ = false;
};
