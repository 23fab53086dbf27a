#include "PitchVolumeBar.h"

#include <qwt_thermo.h>

#include <QLinearGradient>

#include <algorithm>

PitchVolumeBar::PitchVolumeBar(QWidget *host, double rangeStart, double rangeEnd)
    : QWidget(host),
      rangeStart_(rangeStart),
      rangeEnd_(rangeEnd),
      level_(float(std::min(rangeStart, rangeEnd))),
      thermo_(new QwtThermo(this))
{
    // A scale running from the start to the end value; Qwt keeps an inverted
    // range, so the liquid starts at the smaller value wherever that lies.
    thermo_->setScale(rangeStart, rangeEnd);
    thermo_->setOriginMode(QwtThermo::OriginMinimum);
    thermo_->setOrientation(Qt::Horizontal);
    thermo_->setScalePosition(QwtThermo::NoScale);
    thermo_->setAlarmEnabled(false);
    thermo_->setBorderWidth(0);
    thermo_->setSpacing(0);
    // The bar is as thick as the host frame: the whole frame is the meter.
    thermo_->setPipeWidth(host->height());

    setActiveColours();
    resize(host->size());
    thermo_->setGeometry(rect());
    setLevel(level_);
}

void PitchVolumeBar::setLevel(float level)
{
    level_ = level;
    thermo_->setValue(level);
}

void PitchVolumeBar::setActiveColours()
{
    setGradient(Qt::green, Qt::red);
}

void PitchVolumeBar::setInactiveColours()
{
    setGradient(Qt::lightGray, Qt::darkGray);
}

void PitchVolumeBar::setGradient(const QColor &atStart, const QColor &atEnd)
{
    // The gradient is laid over the whole width and the liquid uncovers it,
    // so only a high level reaches the far colour. The first colour sits where
    // the bar starts to grow: the left edge for a rising range, the right
    // edge for a falling one.
    const bool growsRightward = rangeStart_ <= rangeEnd_;
    QLinearGradient gradient(0, 0, parentWidget()->width(), 0);
    gradient.setColorAt(growsRightward ? 0.0 : 1.0, atStart);
    gradient.setColorAt(growsRightward ? 1.0 : 0.0, atEnd);
    thermo_->setFillBrush(QBrush(gradient));
    setLevel(level_);
}
