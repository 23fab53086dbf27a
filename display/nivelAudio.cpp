#include "nivelAudio.h"

#include <qwt_thermo.h>

#include <QLinearGradient>

#include <algorithm>

nivelAudio::nivelAudio(QWidget *host, double rangeStart, double rangeEnd)
    : QWidget(host),
      m_rangeStart(rangeStart),
      m_rangeEnd(rangeEnd),
      m_level(float(std::min(rangeStart, rangeEnd))),
      m_thermo(new QwtThermo(this))
{
    // A scale running from the start to the end value; Qwt keeps an inverted
    // range, so the liquid starts at the smaller value wherever that lies.
    m_thermo->setScale(rangeStart, rangeEnd);
    m_thermo->setOriginMode(QwtThermo::OriginMinimum);
    m_thermo->setOrientation(Qt::Horizontal);
    m_thermo->setScalePosition(QwtThermo::NoScale);
    m_thermo->setAlarmEnabled(false);
    m_thermo->setBorderWidth(0);
    m_thermo->setSpacing(0);
    // The bar is as thick as the host frame: the whole frame is the meter.
    m_thermo->setPipeWidth(host->height());

    setActiveColours();
    resize(host->size());
    m_thermo->setGeometry(rect());
    setLevel(m_level);
}

void nivelAudio::setLevel(float level)
{
    m_level = level;
    m_thermo->setValue(level);
}

void nivelAudio::setActiveColours()
{
    setGradient(Qt::green, Qt::red);
}

void nivelAudio::setInactiveColours()
{
    setGradient(Qt::lightGray, Qt::darkGray);
}

void nivelAudio::setGradient(const QColor &atStart, const QColor &atEnd)
{
    // The gradient is laid over the whole width and the liquid uncovers it,
    // so only a high level reaches the far colour. The first colour sits where
    // the bar starts to grow: the left edge for a rising range, the right
    // edge for a falling one.
    const bool growsRightward = m_rangeStart <= m_rangeEnd;
    QLinearGradient gradient(0, 0, parentWidget()->width(), 0);
    gradient.setColorAt(growsRightward ? 0.0 : 1.0, atStart);
    gradient.setColorAt(growsRightward ? 1.0 : 0.0, atEnd);
    m_thermo->setFillBrush(QBrush(gradient));
    setLevel(m_level);
}
