#include "poeImagem.h"

#include "Pictures.h"

#include <QBrush>
#include <QPalette>

poeImagem::poeImagem(QWidget *parent, const QString &picture)
    : QWidget(parent)
{
    // The parent gets the application's default colours with the picture as
    // its window brush, whatever palette it had before.
    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(tv::loadPicture(picture)));
    parent->setPalette(palette);
    parent->setAutoFillBackground(true);
}
