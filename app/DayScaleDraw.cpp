#include "DayScaleDraw.h"

#include <cmath>

QwtText DayScaleDraw::label(double value) const
{
    const double day = std::round(value);
    // Ticks between whole days would repeat a date.
    if (std::abs(value - day) > 1e-6)
        return QwtText();
    return QwtText(firstDay_.addDays(qint64(day)).toString(QStringLiteral("dd/MM")));
}
