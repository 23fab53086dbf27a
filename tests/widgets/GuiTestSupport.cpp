/*
 * Creates the shared QApplication on demand, writes solid-colour PNG files to a temporary folder
 * and reads back the centre pixel of an image.
 */
#include "GuiTestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace tvtest {

void ensureApplication()
{
    if (QApplication::instance())
        return;
    // QApplication keeps references to argc and argv, so they must live as long as it does. The
    // object is never deleted and lasts until the process ends.
    static int argc = 1;
    static char name[] = "tv_widgets_test";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

ColourPictures::ColourPictures()
{
    EXPECT_TRUE(dir_.isValid());
}

QString ColourPictures::make(const QString &name, const QColor &colour, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = dir_.filePath(name + QStringLiteral(".png"));
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return path;
}

QColor centreColour(const QImage &image)
{
    if (image.isNull())
        return QColor();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace tvtest
