#pragma once
// Puts a picture behind a widget: the picture becomes the widget's window
// brush (tiled) and the widget fills its background with it. Construct it and
// delete it at once; the parent keeps the picture. GUI thread only.

#include <QString>
#include <QWidget>

class poeImagem : public QWidget
{
    Q_OBJECT

public:
    // picture: a resource name such as ":/image/timeplot.png".
    poeImagem(QWidget *parent, const QString &picture);
};
