#pragma once

#include <QDate>
#include <qwt_scale_draw.h>

// Labels an axis whose values count days from a first day: the value 3 reads
// as that day plus three, "dd/MM". The practice charts keep their x values
// small day numbers so that one bar is one unit wide whatever the date.
//
// GUI thread only.
class DayScaleDraw : public QwtScaleDraw {
public:
    explicit DayScaleDraw(QDate firstDay) : firstDay_(firstDay) {}

    QwtText label(double value) const override;

private:
    QDate firstDay_;
};
