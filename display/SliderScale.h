#pragma once

#include <QObject>
#include <QVector>

class QLabel;
class QSlider;

// Places the value labels of a horizontal slider's scale so that each label's
// centre stands where the handle's centre stands at that value. The place is
// worked out from the groove the current style draws and the handle's length,
// the way the slider itself maps values to pixels, so the labels line up in
// every style. Follows the slider's resizes, moves and style changes.
//
// The labels are the slider's siblings (same parent), centred on their text.
// GUI thread only.
class SliderScale : public QObject {
    Q_OBJECT

public:
    // A child of the slider.
    explicit SliderScale(QSlider* slider);

    // The label names that value; it is placed at once.
    void addLabel(QLabel* label, int value);

    // Where the handle's centre stands at that value, in the coordinates of
    // the slider's parent.
    static int handleCentreX(const QSlider* slider, int value);

    void placeLabels();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Mark {
        QLabel* label;
        int value;
    };

    QSlider* slider_;
    QVector<Mark> marks_;
};
