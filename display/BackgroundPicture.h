#pragma once
// Puts a picture behind a widget. GUI thread only.

#include <QString>

class QWidget;

namespace tv {

// The picture (a resource name such as ":/image/timeplot.png") becomes the
// widget's window brush, tiled, and the widget fills its background with it.
// The widget starts from the application's default colours, whatever palette
// it had before.
void setBackgroundPicture(QWidget* widget, const QString& picture);

} // namespace tv
