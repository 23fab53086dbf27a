#pragma once

#include "ChainLatencyPlan.h"

#include <QObject>

class QCheckBox;
class QComboBox;
class QGroupBox;

// The options dialog's part in the compensated delay: a check box that makes
// the delay control mean the delay at the ear (the settings' compensatedDelay),
// placed as a second row of the "Outras opções" box, and, in the lists of the
// buffer size and number of buffers boxes, the shortest delay each entry lets
// the chain reach at the chosen rate ("512   mínimo ≈ 58 ms"). The boxes
// themselves keep showing the bare number, which the dialog reads back.
//
// GUI thread only.
class CompensationOptions : public QObject {
public:
    struct Form {
        QGroupBox* otherOptions;
        QCheckBox* autoStart;
        QCheckBox* autoSave;
        QComboBox* bufferSize;
        QComboBox* numberOfBuffers;
    };
    explicit CompensationOptions(const Form& form);

    QCheckBox* checkBox() const { return check_; }
    void setTexts();
    void load(bool compensated);
    bool compensated() const;

    // The minimum of every entry of both boxes; `current` holds the chosen
    // rate, interface and algorithm, and the other box's choice.
    void showMinimums(const ChainLatencyPlan& current);

    // The text the boxes' lists show beside an entry's number.
    static QString minimumText(double minimumMs);
    // The role under which an entry keeps that text.
    static constexpr int kMinimumRole = Qt::UserRole + 17;

private:
    Form form_;
    QCheckBox* check_;
};
