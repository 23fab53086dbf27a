/*
 * Marks the delays that cannot be reached with a note and a coloured band at the slider. show sets
 * the note and keeps the end of the band in bandEndMs_; placeBand turns that value into pixels,
 * and the event filter calls it again when the slider's geometry or style changes, without a new
 * state.
 */
#include "DelayReachDisplay.h"

#include "SliderScale.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QtMath>

#include <algorithm>

namespace {

// Under the "≈ N ms" figure, in the gap above the pitch slider.
constexpr int kNoteGap = 0;
constexpr int kNoteHeight = 12;
constexpr int kNoteLeft = 383;
constexpr int kNoteWidth = 104;
// Along the bottom of the slider, above the scale's labels.
constexpr int kBandHeight = 4;

QString minimumText(double minimumMs)
{
    return QCoreApplication::translate("MainWindow", "mínimo ≈ %1 ms").arg(qCeil(minimumMs - 1e-9));
}

} // namespace

// The stretch of the scale the chain cannot give, drawn as a muted red bar.
class UnreachableBand : public QWidget {
public:
    explicit UnreachableBand(QWidget* parent)
        : QWidget(parent)
    {
        // The band lies over the slider's edge, so clicks and drags have to pass through it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("unreachableDelayBand"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(200, 60, 50, 150));
    }
};

DelayReachDisplay::DelayReachDisplay(QSlider* delaySlider, QLabel* realDelayLabel)
    : QObject(delaySlider)
    , slider_(delaySlider)
    , note_(new QLabel(delaySlider->parentWidget()))
    , band_(new UnreachableBand(delaySlider->parentWidget()))
{
    note_->setObjectName(QStringLiteral("delayReachNote"));
    note_->setFont(realDelayLabel->font());
    note_->setAlignment(Qt::AlignCenter);
    // bottom() is the label's last pixel row, hence the + 1: a label at y 20 and 14 high ends at
    // 33, and the note starts at 34.
    note_->setGeometry(kNoteLeft, realDelayLabel->geometry().bottom() + 1 + kNoteGap, kNoteWidth, kNoteHeight);
    note_->setToolTip(QCoreApplication::translate(
        "MainWindow",
        "Com o atraso compensado, o atraso escolhido é o que se ouve. Abaixo do mínimo\n"
        "que os buffers e o processamento permitem ouve-se o mínimo; um buffer menor\n"
        "(nas opções) encurta-o."));
    note_->hide();
    band_->hide();
    slider_->installEventFilter(this);
}

QWidget* DelayReachDisplay::band() const
{
    return band_;
}

void DelayReachDisplay::show(const State& state)
{
    // Being below the minimum wins over the running texts: a setting of 40 with a minimum of 57.2
    // shows 58 even during a run.
    const bool belowMinimum = state.compensated && state.settingMs < state.minimumMs;
    if (belowMinimum)
        note_->setText(minimumText(state.minimumMs));
    else if (state.running)
        note_->setText(state.measured ? QCoreApplication::translate("MainWindow", "medido")
                                      : QCoreApplication::translate("MainWindow", "calculado"));
    else
        note_->clear();
    note_->setVisible(!note_->text().isEmpty());

    // Without compensation the value 0 makes placeBand hide the band, given a slider minimum of 0
    // or more.
    bandEndMs_ = state.compensated ? state.minimumMs : 0.0;
    placeBand();
}

void DelayReachDisplay::placeBand()
{
    const int low = slider_->minimum();
    if (bandEndMs_ <= low) {
        band_->hide();
        return;
    }
    // On a slider from 10 to 500, a minimum of 57.2 ms ends the band at 58, and one of 620 ends it
    // at 500. The width is kept at 2 pixels or more, so a short stretch still shows.
    const int end = std::min(qCeil(bandEndMs_ - 1e-9), slider_->maximum());
    const int from = SliderScale::handleCentreX(slider_, low);
    const int to = SliderScale::handleCentreX(slider_, end);
    band_->setGeometry(from, slider_->y() + slider_->height() - 1, std::max(to - from, 2), kBandHeight);
    band_->show();
    band_->raise();
}

bool DelayReachDisplay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == slider_) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::StyleChange:
        case QEvent::Show:
            placeBand();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
