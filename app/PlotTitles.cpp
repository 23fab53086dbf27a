/*
 * Switches the titles of two plot panels between the input signal and the played one, taking label
 * text and accessible name from the same functions so that they cannot differ.
 */
#include "PlotTitles.h"

#include "ImageExpand.h"

#include <QLabel>

// Only stores the pointers: no title is written before the first showPlayedSignal(), and the
// widgets are never deleted here.
PlotTitles::PlotTitles(QLabel* timeTitle, QLabel* spectralTitle, ImageExpand* timeHeader,
                       ImageExpand* spectralHeader)
    : timeTitle_(timeTitle)
    , spectralTitle_(spectralTitle)
    , timeHeader_(timeHeader)
    , spectralHeader_(spectralHeader)
{
}

QString PlotTitles::timeTitle(bool played)
{
    return played ? tr("Representação temporal do sinal reproduzido")
                  : tr("Representação temporal do sinal de entrada");
}

QString PlotTitles::spectralTitle(bool played)
{
    return played ? tr("Representação espectral do sinal reproduzido")
                  : tr("Representação espectral do sinal de entrada");
}

void PlotTitles::showPlayedSignal(bool played)
{
    played_ = played;
    timeTitle_->setText(timeTitle(played));
    spectralTitle_->setText(spectralTitle(played));
    timeHeader_->setAccessibleName(timeTitle(played));
    spectralHeader_->setAccessibleName(spectralTitle(played));
}
