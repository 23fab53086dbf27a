/*
 * Checks text typed into a line edit and passes it to a slider. Enter runs applyTyped, which
 * parses the text, tests it against the slider's current range and then either moves the slider or
 * shows a tooltip with the refusal. One event filter serves both widgets: it copies the slider's
 * enabled state to the box and restores the text when the box loses focus.
 */
#include "SliderValueBox.h"

#include <QEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSlider>
#include <QToolTip>

SliderValueBox::SliderValueBox(QLineEdit* box, QSlider* slider, const QString& unit, const QString& refusal)
    : QObject(box)
    , box_(box)
    , slider_(slider)
    , unit_(unit)
    , refusalText_(refusal)
{
    box_->setReadOnly(false);
    box_->setEnabled(slider_->isEnabled());
    slider_->installEventFilter(this);
    box_->installEventFilter(this);
    connect(box_, &QLineEdit::returnPressed, this, &SliderValueBox::applyTyped);
}

bool SliderValueBox::parse(const QString& text, const QString& unit, int* value)
{
    // At most six digits, so toInt cannot overflow; a seventh digit lands in the suffix and fails
    // the unit test, as does the ".5" of "1.5". With unit " ms", "120 MS" gives 120.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?\\d{1,6})\\s*(\\S*)\\s*$"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return false;
    const QString suffix = match.captured(2);
    if (!suffix.isEmpty() && suffix.compare(unit.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    *value = match.captured(1).toInt();
    return true;
}

void SliderValueBox::applyTyped()
{
    int value = 0;
    const bool number = parse(box_->text(), unit_, &value);
    if (!number || value < slider_->minimum() || value > slider_->maximum()) {
        refusal_ = refusalText_;
        // The typed text stays, selected, so it can be corrected at once.
        box_->selectAll();
        QToolTip::showText(box_->mapToGlobal(QPoint(0, box_->height())), refusal_, box_);
        return;
    }
    refusal_.clear();
    QToolTip::hideText();
    // Setting a slider to the value it already has emits no valueChanged, so text such as "+40"
    // would stay as typed unless rewritten here.
    if (value == slider_->value())
        showCurrentValue();
    else
        slider_->setValue(value);
    box_->selectAll();
}

void SliderValueBox::showCurrentValue()
{
    box_->setText(QString::number(slider_->value()) + unit_);
}

bool SliderValueBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == slider_ && event->type() == QEvent::EnabledChange)
        box_->setEnabled(slider_->isEnabled());
    if (watched == box_ && event->type() == QEvent::FocusOut) {
        // A value typed but never applied is not left on show as if it were.
        showCurrentValue();
        refusal_.clear();
    }
    return QObject::eventFilter(watched, event);
}
