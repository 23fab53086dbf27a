/*
 * Paints a small marked tile onto a panel through setBackgroundPicture and samples single pixels
 * of the grabbed panel to prove that the tile repeats.
 */
#include "GuiTestSupport.h"
#include "BackgroundPicture.h"

#include <QFrame>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(BackgroundPicture, WidgetKeepsThePictureAsTiledBackground)
{
    tvtest::ensureApplication();
    // A 10 x 10 picture with a mark in its corner, to see the tiling.
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::darkBlue);
    picture.setPixelColor(0, 0, Qt::yellow);
    QTemporaryDir dir;
    const QString name = dir.filePath("tile.png");
    ASSERT_TRUE(picture.save(name));

    QFrame panel;
    panel.resize(25, 25);
    QPalette previous = panel.palette();
    // An odd text colour set beforehand shows whether the old palette survives the call.
    previous.setColor(QPalette::WindowText, Qt::magenta);
    panel.setPalette(previous);
    tv::setBackgroundPicture(&panel, name);

    EXPECT_TRUE(panel.autoFillBackground());
    EXPECT_TRUE(panel.children().isEmpty());
    // The panel starts from the default colours.
    EXPECT_NE(panel.palette().color(QPalette::WindowText), QColor(Qt::magenta));

    // The tile repeats every 10 pixels, so the mark is expected at (10, 10) and (20, 0), while
    // (15, 22) falls on (5, 2) of a tile and is dark blue.
    const QImage shown = panel.grab().toImage();
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::yellow));
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(Qt::yellow));
    EXPECT_EQ(shown.pixelColor(20, 0), QColor(Qt::yellow));
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::darkBlue));
    EXPECT_EQ(shown.pixelColor(15, 22), QColor(Qt::darkBlue));

    // A disabled widget paints from another colour group of its palette, which must hold the
    // picture too.
    panel.setEnabled(false);
    EXPECT_EQ(panel.grab().toImage().pixelColor(10, 0), QColor(Qt::yellow));
}

} // namespace
