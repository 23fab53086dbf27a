/*
 * Clicks a section header that shows one of two pictures and checks its collapsed state, the
 * picture by its colour, and the request it sends with each click: 0 to hide the section, 1 to
 * show it. The fixture writes a red picture for collapsed and a blue one for expanded.
 */
#include "GuiTestSupport.h"
#include "ImageExpand.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ImageExpandTest : public ::testing::Test
{
protected:
    // Runs before each test, so the application exists before a test builds its header.
    void SetUp() override
    {
        tvtest::ensureApplication();
        collapsedName = pictures.make("collapsed", Qt::red);
        expandedName = pictures.make("expanded", Qt::blue);
    }

    QColor shown(const ImageExpand &header) const
    {
        // ReturnByValue selects the overload that returns a pixmap, not a pointer; with no picture
        // set, the colour comes out invalid.
        return tvtest::centreColour(header.pixmap(Qt::ReturnByValue).toImage());
    }

    tvtest::ColourPictures pictures;
    QString collapsedName;
    QString expandedName;
};

TEST_F(ImageExpandTest, ClicksAlternateBetweenHideAndShow)
{
    ImageExpand header;
    header.setImages(collapsedName, expandedName);
    QSignalSpy spy(&header, &ImageExpand::visibilityRequested);
    ASSERT_FALSE(header.isCollapsed());
    EXPECT_EQ(shown(header), QColor(Qt::blue));

    QTest::mouseClick(&header, Qt::LeftButton);
    EXPECT_TRUE(header.isCollapsed());
    EXPECT_EQ(shown(header), QColor(Qt::red));

    QTest::mouseClick(&header, Qt::LeftButton);
    EXPECT_FALSE(header.isCollapsed());
    EXPECT_EQ(shown(header), QColor(Qt::blue));

    ASSERT_EQ(spy.count(), 2);
    // Each entry is one signal and its first argument: the first click asks to hide (0), the
    // second to show (1).
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 1);
}

TEST_F(ImageExpandTest, OwnerRestoresStateSilently)
{
    ImageExpand header;
    header.setImages(collapsedName, expandedName);
    QSignalSpy spy(&header, &ImageExpand::visibilityRequested);

    header.setCollapsed(true);
    EXPECT_EQ(shown(header), QColor(Qt::red));
    // Setting the state from code must send no request; only a click does.
    EXPECT_EQ(spy.count(), 0);

    // The next click asks to show the section again.
    QTest::mouseClick(&header, Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
}

TEST_F(ImageExpandTest, MissingPictureStillForwardsTheRequest)
{
    ImageExpand header;
    header.setImages(QString(), expandedName);
    QSignalSpy spy(&header, &ImageExpand::visibilityRequested);

    QTest::mouseClick(&header, Qt::LeftButton);
    QTest::mouseClick(&header, Qt::LeftButton);

    // Without a collapsed picture the header cannot show the closed state and
    // keeps asking to hide.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 0);
    EXPECT_FALSE(header.isCollapsed());
}

TEST_F(ImageExpandTest, FitToScalesBothPicturesAndKeepsTheState)
{
    ImageExpand header;
    header.setImages(collapsedName, expandedName);
    // Collapsed before scaling, so a fitTo that fell back to the expanded picture would show blue
    // below.
    header.setCollapsed(true);
    header.fitTo(11, 11);

    EXPECT_EQ(header.size(), QSize(11, 11));
    EXPECT_EQ(header.pixmap(Qt::ReturnByValue).size(), QSize(11, 11));
    EXPECT_EQ(shown(header), QColor(Qt::red));
    // The click swaps in the other picture, which proves that it was scaled as well.
    QTest::mouseClick(&header, Qt::LeftButton);
    EXPECT_EQ(header.pixmap(Qt::ReturnByValue).size(), QSize(11, 11));
    EXPECT_EQ(shown(header), QColor(Qt::blue));
    EXPECT_EQ(header.cursor().shape(), Qt::PointingHandCursor);
}

} // namespace
