#pragma once

#include <QObject>
#include <QString>

class QLineEdit;
class QSlider;

// Lets the value box beside a slider take a typed value: Enter moves the
// slider there (the slider's own signals then apply it, as for a drag or a
// key). The unit may be typed or left out. A value that is not a whole
// number within the slider's range changes nothing and says so beside the
// box. The box can be used exactly when the slider can; leaving it without
// Enter puts the current value back.
//
// The box's text is written by its owner (the value as applied, with its
// unit); this class only reads what the user types.
//
// GUI thread only.
class SliderValueBox : public QObject {
    Q_OBJECT

public:
    // A child of the box. unit: the suffix the box shows (" ms", " %").
    // refusal: what the user is told when a typed value cannot be taken.
    SliderValueBox(QLineEdit* box, QSlider* slider, const QString& unit, const QString& refusal);

    // Why the last typed value was refused; empty after an accepted one.
    const QString& refusal() const { return refusal_; }

    // The typed text's value, or false when it is no whole number (with or
    // without the unit).
    static bool parse(const QString& text, const QString& unit, int* value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyTyped();
    void showCurrentValue();

    QLineEdit* box_;
    QSlider* slider_;
    QString unit_;
    QString refusalText_;
    QString refusal_;
};
