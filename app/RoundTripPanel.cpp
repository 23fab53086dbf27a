/*
 * Runs a round trip measurement from a button and shows and stores what it finds. measure() takes
 * the dialog's current choice and starts the run; the finished signal leads to showResult(), which
 * stores the figure or explains the failure. In between, isMeasuring() keeps refresh() from
 * touching the buttons and the message. refresh() otherwise derives the whole display from the
 * current choice and the store, so the other methods end by calling it.
 */
#include "RoundTripPanel.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QWidget>

namespace {

constexpr int kButtonHeight = 28;
constexpr int kMeasureButtonWidth = 104;
constexpr int kForgetButtonWidth = 70;
constexpr int kSpacing = 6;

} // namespace

RoundTripPanel::RoundTripPanel(QWidget* dialog, const QRect& strip, MeasuredRoundTrips* store, ChoiceSource choice)
    : QObject(dialog)
    , measureButton_(new QPushButton(dialog))
    , message_(new QLabel(dialog))
    , forgetButton_(new QPushButton(dialog))
    , store_(store)
    , choice_(std::move(choice))
{
    measureButton_->setObjectName(QStringLiteral("measureDelayBtn"));
    message_->setObjectName(QStringLiteral("roundTripLabel"));
    forgetButton_->setObjectName(QStringLiteral("forgetDelayBtn"));

    const int buttonY = strip.y() + (strip.height() - kButtonHeight) / 2;
    measureButton_->setGeometry(strip.x(), buttonY, kMeasureButtonWidth, kButtonHeight);
    // QRect::right() is the last column inside the strip, hence the 1 added to bring the button
    // flush with the edge.
    forgetButton_->setGeometry(strip.right() + 1 - kForgetButtonWidth, buttonY, kForgetButtonWidth, kButtonHeight);
    const int messageX = strip.x() + kMeasureButtonWidth + kSpacing;
    message_->setGeometry(messageX, strip.y(), forgetButton_->x() - kSpacing - messageX, strip.height());
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    connect(measureButton_, &QPushButton::clicked, this, &RoundTripPanel::measure);
    connect(forgetButton_, &QPushButton::clicked, this, &RoundTripPanel::forget);
    connect(&measurement_, &RoundTripMeasurement::finished, this, &RoundTripPanel::showResult);
    // Reaches refresh(), which calls choice_: the dialog must be able to answer for its choice
    // while this constructor still runs.
    retranslate();
}

QString RoundTripPanel::instructions() const
{
    return tr("Ligue a saída à entrada com um cabo, ou encoste os auscultadores ao microfone.");
}

void RoundTripPanel::retranslate()
{
    measureButton_->setText(tr("Medir o atraso"));
    measureButton_->setToolTip(tr("Toca três vezes um som de teste baixo e mede quanto tempo demora a voltar à "
                                  "entrada: o atraso real dos dispositivos escolhidos."));
    forgetButton_->setText(tr("Esquecer"));
    forgetButton_->setToolTip(tr("Esquecer o atraso medido para estes dispositivos e definições"));
    // Rewrites the message in the new language too; a failure text shown there gives way to the
    // stored figure or the instructions.
    refresh();
}

void RoundTripPanel::setVisible(bool visible)
{
    measureButton_->setVisible(visible);
    message_->setVisible(visible);
    forgetButton_->setVisible(visible);
}

void RoundTripPanel::refresh()
{
    if (isMeasuring())
        return; // the result follows
    const Choice choice = choice_();
    // An unusable choice has no setup to look up; -1 then counts as nothing stored, which disables
    // forgetting and brings up the instructions.
    const long stored = choice.usable ? store_->frames(choice.setup) : -1;
    measureButton_->setEnabled(choice.usable && !isMeasuring());
    forgetButton_->setEnabled(stored > 0 && !isMeasuring());
    if (stored > 0)
        showFigure(stored, choice.setup.sampleRate);
    else
        showText(instructions());
}

void RoundTripPanel::cancel()
{
    if (!isMeasuring())
        return;
    measurement_.cancel();
    refresh();
}

void RoundTripPanel::measure()
{
    const Choice choice = choice_();
    if (!choice.usable || isMeasuring())
        return;
    // The dialog stays usable during the run and its choice may change, so the figure is filed
    // under the setup kept here, not under the one chosen when the result arrives.
    measuredSetup_ = choice.setup;
    measureButton_->setEnabled(false);
    forgetButton_->setEnabled(false);
    showText(tr("A medir o atraso…"));
    // When the start fails the result is shown straight away, which also takes the message and the
    // buttons out of their measuring state.
    if (!measurement_.start(choice.request))
        showResult();
}

void RoundTripPanel::showResult()
{
    using Outcome = RoundTripMeasurement::Result::Outcome;
    const RoundTripMeasurement::Result& r = measurement_.result();
    // Only a measured figure is offered to the store. Once it is accepted, refresh() shows what is
    // stored for the current choice, which may by now be another setup than the measured one.
    if (r.outcome == Outcome::Measured && store_->remember(measuredSetup_, r.roundTripFrames)) {
        emit storedFiguresChanged();
        refresh();
        return;
    }
    // Must come before the texts below: it sets the buttons, but also writes the message, and
    // would overwrite the reason for the failure.
    refresh();
    switch (r.outcome) {
    case Outcome::Measured: // a figure beyond anything a device takes
    case Outcome::NotRepeatable:
        showText(tr("As três medições não coincidem: meça de novo."));
        break;
    case Outcome::NoSignal:
        showText(tr("Nenhum sinal ouvido: verifique o cabo ou aproxime os auscultadores do microfone."));
        break;
    case Outcome::TooNoisy:
        showText(tr("Demasiado ruído: faça silêncio ou use um cabo, e meça de novo."));
        break;
    case Outcome::Clipped:
        showText(tr("Sinal saturado: baixe o volume de entrada e meça de novo."));
        break;
    case Outcome::StreamFailed:
        showText(tr("Não foi possível abrir os dispositivos escolhidos."));
        break;
    }
}

void RoundTripPanel::forget()
{
    const Choice choice = choice_();
    // The signal goes out only when the store reports that it forgot something; the display is
    // refreshed either way.
    if (choice.usable && store_->forget(choice.setup))
        emit storedFiguresChanged();
    refresh();
}

void RoundTripPanel::showFigure(long frames, int sampleRate)
{
    // Example: 480 frames at 48000 Hz are 10.0 ms. A rate of zero or less gives 0.0 instead of a
    // division by zero.
    const double ms = sampleRate > 0 ? 1000.0 * frames / sampleRate : 0.0;
    showText(tr("Atraso medido: %1 ms (%2 amostras)")
                 .arg(QLocale().toString(ms, 'f', 1))
                 .arg(frames));
}

void RoundTripPanel::showText(const QString& text)
{
    message_->setText(text);
}
