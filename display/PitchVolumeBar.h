#pragma once
// A thin horizontal level bar filling its host frame, drawn with a colour
// gradient (green to red while live, greys while inactive). The bar grows from
// the range start toward the range end, so a range from 1 to 0 grows from the
// right; two such bars back to back show a signed value. GUI thread only.

#include <QColor>
#include <QWidget>

class QwtThermo;

class PitchVolumeBar : public QWidget
{
    Q_OBJECT

public:
    // Becomes a child of host and takes its size.
    PitchVolumeBar(QWidget *host, double rangeStart, double rangeEnd);

    void setLevel(float level);
    float level() const { return level_; }

    // Green to red along the growth of the bar.
    void setActiveColours();
    // Light grey to dark grey, for a control that currently has no effect.
    void setInactiveColours();

    double rangeStart() const { return rangeStart_; }
    double rangeEnd() const { return rangeEnd_; }

private:
    void setGradient(const QColor &atStart, const QColor &atEnd);

    double rangeStart_;
    double rangeEnd_;
    float level_;
    QwtThermo *thermo_;
};
