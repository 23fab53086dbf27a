/*
 * Sets the picture as the Window brush in all colour groups, so a disabled or inactive widget
 * keeps it.
 */
#include "BackgroundPicture.h"

#include "Pictures.h"

#include <QBrush>
#include <QPalette>
#include <QWidget>

namespace tv {

void setBackgroundPicture(QWidget* widget, const QString& picture)
{
    QPalette palette;
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(loadPicture(picture)));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace tv
