#include "PlotScale.h"

#include "WindowFaces.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace {
const int kBaseline = 7;
}

PlotScale::PlotScale(QWidget *parent, const float *maximum)
    : QWidget(parent), maximum_(maximum)
{
}

// Built at each use rather than kept in a static: the language restart loop
// replaces the QApplication, and fonts and metrics cached under the old one
// would carry its font engines and resolution over.
QFont PlotScale::labelFont()
{
    tv::loadWindowFaces();
    QFont font(tv::windowFaceFor(QStringLiteral("Verdana")), 7, QFont::Normal, false);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QVector<PlotScale::Label> PlotScale::labels() const
{
    const QFontMetrics metrics(labelFont());
    const float full = maximum_ ? *maximum_ : 0.0f;
    const float start = startFraction_ * full;
    const float end = endFraction_ * full + 0.5f + start;
    const float span = start - end;

    QVector<Label> result;
    result.reserve(labelCount_);

    const QString first = QString::number(int(start - 0.5f));
    result.append({first, start < 10.0f ? 2 : 0});

    // The inner labels are centred on their eighths of the width, with one
    // decimal. The offsets give the figures users of this display know
    // (1.0, 2.4, 3.9 ... under a 11.025 kHz spectrum); keep them.
    const int usable = width() - 6;
    for (int i = 1; i <= labelCount_ - 2; ++i) {
        const float t = float(i) * step_;
        const float value = (start - 0.5f) - t * span + 0.05f;
        const QString text = QString::number(value, 'f', 1);
        const int x = int(std::lround(usable * t)) + 5 - metrics.horizontalAdvance(text) / 2;
        result.append({text, x});
    }

    const QString last = QString::number(int(end - 0.5f));
    result.append({last, width() - metrics.horizontalAdvance(last)});
    return result;
}

void PlotScale::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(labelFont());
    painter.setPen(QColor(145, 145, 145));
    for (const Label &label : labels())
        painter.drawText(label.x, kBaseline, label.text);
}
