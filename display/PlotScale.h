#pragma once
// The row of value labels under a live plot: nine labels spread over the width,
// from 0 to the owner's current maximum (kHz under the spectrum, ms under the
// time trace). The maximum is read at every paint, so the owner only changes
// its value and repaints. GUI thread only.

#include <QFont>
#include <QString>
#include <QVector>
#include <QWidget>

class PlotScale : public QWidget
{
    Q_OBJECT

public:
    // maximum: owned by the caller and must outlive this widget.
    PlotScale(QWidget *parent, const float *maximum);

    struct Label
    {
        QString text;
        int x;  // left edge of the text; the baseline is at y = 7
    };
    // The labels a paint draws at the current width and maximum.
    QVector<Label> labels() const;

    // Verdana 7 pt, antialiased.
    static QFont labelFont();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const float *maximum_;
    float startFraction_ = 0.0f;
    float endFraction_ = 1.0f;
    float step_ = 0.125f;
    int labelCount_ = 9;
};
