/*
 * Writes the delay in whole milliseconds on a label it is given, and uses the label's enabled
 * state to tell a running stream from a stopped one.
 */
#include "RealDelayDisplay.h"

#include <QCoreApplication>
#include <QLabel>
#include <QtMath>

RealDelayDisplay::RealDelayDisplay(QLabel* label)
    : label_(label)
{
    label_->clear();
    label_->setToolTip(QCoreApplication::translate(
        "MainWindow",
        "Atraso que realmente se ouve durante o processamento: o atraso escolhido\n"
        "mais o atraso dos buffers do dispositivo de áudio e do processamento do pitch."));
    label_->setEnabled(false);
}

void RealDelayDisplay::showRunning(double milliseconds)
{
    // Zero or less gives no figure to show: the label greys and keeps its earlier text.
    if (milliseconds <= 0.0) {
        showStopped();
        return;
    }
    label_->setText(QCoreApplication::translate("MainWindow", "≈ %1 ms").arg(qRound(milliseconds)));
    label_->setEnabled(true);
}

void RealDelayDisplay::showStopped()
{
    label_->setEnabled(false);
}
