#pragma once

#include "MeasuredRoundTrips.h"
#include "RoundTripMeasurement.h"
#include "StreamSession.h"

#include <QObject>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

// The options dialog's "Medir o atraso": a button that measures the chosen
// devices' round trip with a loopback in place, a line that says how to set
// the loopback up and then what was found (or what went wrong), and a button
// that forgets a stored figure. The figure is filed under the dialog's
// current choice of devices, rate and buffers.
//
// The measurement plays and records on the audio library's thread; the
// dialog's event loop keeps running meanwhile, and the result is shown when
// RoundTripMeasurement::finished() arrives.
//
// GUI thread only.
class RoundTripPanel : public QObject {
    Q_OBJECT

public:
    // What the dialog has chosen at this moment; usable false while the
    // choice cannot be opened (no device, no rate, mixed interfaces).
    struct Choice {
        bool usable = false;
        StreamSession::Request request{};
        RoundTripSetup setup;
    };
    using ChoiceSource = std::function<Choice()>;

    // The widgets are made children of dialog, in the strip at the given
    // place (x, y, width, height of the whole panel).
    RoundTripPanel(QWidget* dialog, const QRect& strip, MeasuredRoundTrips* store, ChoiceSource choice);

    // Shows the figure stored for the current choice, or the instructions.
    void refresh();
    // Texts in the current language (after the dialog's retranslateUi).
    void retranslate();
    void setVisible(bool visible);
    // Ends a measurement in progress without a result: the dialog is about
    // to open streams of its own, or to close.
    void cancel();
    bool isMeasuring() const { return measurement_.isRunning(); }

    const RoundTripMeasurement::Result& lastResult() const { return measurement_.result(); }

signals:
    // The stored figures changed (a new one, or one forgotten).
    void storedFiguresChanged();

private:
    void measure();
    void showResult();
    void forget();
    void showFigure(long frames, int sampleRate);
    void showText(const QString& text);
    QString instructions() const;

    QPushButton* measureButton_;
    QLabel* message_;
    QPushButton* forgetButton_;
    MeasuredRoundTrips* store_;
    ChoiceSource choice_;
    RoundTripMeasurement measurement_;
    RoundTripSetup measuredSetup_; // the choice the running measurement was started for
};
