// The widgets on a screen with twice the pixel density: pictures must come
// from the @2x renderings and keep their logical size.

#include "ActionButton.h"
#include "GuiTestSupport.h"
#include "ImageExpand.h"
#include "Pictures.h"
#include "BackgroundPicture.h"

#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Before main(): the scale factor must be in place when the application starts.
// Icons give double-size pixmaps only with AA_UseHighDpiPixmaps, which the
// application sets before it creates its QApplication.
const bool doubleDensity = (qputenv("QT_SCALE_FACTOR", "2"),
                            QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps), true);

// Share of the reference's opaque pixels that differ by more than a little in
// the shown image (transparent corners show the widget's background instead).
double differingShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int differing = 0, opaque = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QColor p = x.pixelColor(col, row), q = y.pixelColor(col, row);
            if (q.alpha() < 255)
                continue;
            ++opaque;
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                    std::abs(p.blue() - q.blue()) > 24)
                ++differing;
        }
    return opaque ? double(differing) / opaque : 1.0;
}

class HighDpi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doubleDensity);
        tvtest::ensureApplication();
        ASSERT_DOUBLE_EQ(qGuiApp->devicePixelRatio(), 2.0);
    }
};

TEST_F(HighDpi, PicturesComeFromTheDoubleSizeRenderings)
{
    const QPixmap picture = tv::loadPicture(":/image/play-enable.png");
    EXPECT_EQ(picture.size(), QSize(162, 48));
    EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), 2.0);
    // Names with no @2x rendering still load at their own size.
    QTemporaryDir dir;
    QImage plain(8, 8, QImage::Format_ARGB32);
    plain.fill(Qt::red);
    ASSERT_TRUE(plain.save(dir.filePath("plain.png")));
    const QPixmap fallback = tv::loadPicture(dir.filePath("plain.png"));
    EXPECT_EQ(fallback.size(), QSize(8, 8));
    EXPECT_DOUBLE_EQ(fallback.devicePixelRatio(), 1.0);
}

TEST_F(HighDpi, ButtonShowsTheSharpPictureAtItsFrameSize)
{
    ActionButton button;
    button.setImages(":/image/play-enable.png", ":/image/play-disable.png", ":/image/play-over.png",
                     ":/image/play-enable.png", ":/image/play-active.png");
    button.fitTo(81, 24);
    EXPECT_EQ(button.size(), QSize(81, 24));

    const QImage shown = button.grab().toImage();
    EXPECT_EQ(shown.size(), QSize(162, 48));
    EXPECT_LT(differingShare(shown, QImage(":/image/play-enable@2x.png")), 0.01);

    ImageExpand header;
    header.setImages(":/image/expand.png", ":/image/collapse.png");
    header.fitTo(11, 11);
    EXPECT_EQ(header.size(), QSize(11, 11));
    EXPECT_LT(differingShare(header.grab().toImage(), QImage(":/image/collapse@2x.png")), 0.02);
}

TEST_F(HighDpi, BackgroundPictureCoversThePanelOnce)
{
    QFrame panel;
    panel.resize(489, 130);
    tv::setBackgroundPicture(&panel, QStringLiteral(":/image/timeplot.png"));

    const QImage shown = panel.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(978, 260));
    EXPECT_LT(differingShare(shown, QImage(":/image/timeplot@2x.png")), 0.01);
}

TEST_F(HighDpi, IconsPickTheSharpRenderingThemselves)
{
    // The form's buttons and the tray take their pictures through QIcon.
    const QPixmap icon = QIcon(":/image/help/help_16x16.png").pixmap(16, 16);
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_LT(differingShare(icon.toImage(), QImage(":/image/help/help_16x16@2x.png")), 0.01);
}

} // namespace
