/*
 * Turns slider values into pixel positions for text labels. addLabel stores each label with its
 * value, and placeLabels recomputes every position from the slider's present geometry, so none is
 * cached between calls. An event filter on the slider reruns that step when its place, size or
 * style changes. Labels are held by plain pointer and stay registered, so each must outlive the
 * slider's last such event.
 */
#include "SliderScale.h"

#include <QEvent>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace {

// What QSlider::initStyleOption fills in (it is protected).
QStyleOptionSlider sliderOption(const QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = slider->orientation();
    option.maximum = slider->maximum();
    option.minimum = slider->minimum();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    // A right-to-left layout swaps the sense of a horizontal slider's inverted appearance. A
    // vertical slider has its minimum at the bottom by default, so there the flag is set unless
    // the appearance is inverted.
    option.upsideDown = slider->orientation() == Qt::Horizontal
        ? slider->invertedAppearance() != (option.direction == Qt::RightToLeft)
        : !slider->invertedAppearance();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    if (slider->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return option;
}

// Room around a label's text, so a glyph's side bearing is never cut.
constexpr int kLabelPadding = 4;

} // namespace

SliderScale::SliderScale(QSlider* slider)
    : QObject(slider)
    , slider_(slider)
{
    slider_->installEventFilter(this);
}

void SliderScale::addLabel(QLabel* label, int value)
{
    marks_.push_back({label, value});
    placeLabels();
}

int SliderScale::handleCentreX(const QSlider* slider, int value)
{
    const QStyleOptionSlider option = sliderOption(slider);
    QStyle* style = slider->style();
    const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    const QRect handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    const int handleLength = handle.width();
    // The handle's left edge travels from the groove's left edge to its right
    // edge less the handle's length.
    const int travel = groove.width() - handleLength;
    // With a range of 0 to 100, a groove 100 wide at x 0 and a handle 10 long, value 50 gives
    // travel 90 and offset 45; for a slider at x 10 the result is 10 + 0 + 45 + 5 = 60.
    const int offset = QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), value, travel,
                                                       option.upsideDown);
    return slider->x() + groove.x() + offset + handleLength / 2;
}

void SliderScale::placeLabels()
{
    for (const Mark& mark : marks_) {
        QLabel* label = mark.label;
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text()) + kLabelPadding;
        // An even width keeps the text's centre on a whole pixel.
        const int width = (std::max(label->width(), textWidth) + 1) / 2 * 2;
        const int centre = handleCentreX(slider_, mark.value);
        label->setGeometry(centre - width / 2, label->y(), width, label->height());
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }
}

bool SliderScale::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == slider_) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::StyleChange:
        case QEvent::Polish:
        case QEvent::Show:
            // Only the slider is watched, so moving the labels does not trigger this again.
            placeLabels();
            break;
        default:
            break;
        }
    }
    // The base filter returns false, so the slider still handles the event itself.
    return QObject::eventFilter(watched, event);
}
