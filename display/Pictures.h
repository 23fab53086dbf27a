#pragma once
// Loading of the application's pictures from the resource bundle (":/image/...").
// GUI thread only.

#include <QPixmap>
#include <QSize>
#include <QString>

namespace tv {

// Registers the picture bundle compiled into tv_widgets. The widgets call it
// themselves; code that loads ":/image/..." names before any widget exists
// (a form's icons, the tray) calls it first. Safe to call any number of times.
void initPictures();

// The device pixel ratio pictures are prepared for: the highest ratio of the
// application's screens, or 1 before a QGuiApplication exists.
qreal pictureRatio();

// Loads a picture for the current screens: where the ratio exceeds 1 and the
// bundle holds a "name@2x.png" variant, that one is taken and marked as a 2x
// picture, so it shows at the same logical size but with twice the detail.
// An empty name gives a null pixmap; so does a name that does not load.
QPixmap loadPicture(const QString &name);

// The picture scaled to a logical size, ignoring its aspect ratio, with smooth
// filtering and at the picture's own pixel ratio. A null picture stays null.
QPixmap fitPicture(const QPixmap &picture, const QSize &logicalSize);

} // namespace tv
