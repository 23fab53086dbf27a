/*
 * Paints a level meter off screen and judges it by the colours of its middle row. Row grabs the
 * widget and picks out its coloured or grey columns, and the tests compare the first and last of
 * these with the level set before the grab. The parent is 200 pixels wide, so a level of 0.5
 * should reach about column 99. A Row is a snapshot and has to be taken again after the meter
 * changes.
 */
#include "GuiTestSupport.h"
#include "PitchVolumeBar.h"

#include <QFrame>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The meter's middle row as drawn: which columns carry the bar's colour.
struct Row
{
    std::vector<QColor> pixels;

    static Row of(PitchVolumeBar &meter)
    {
        const QImage image = meter.grab().toImage();
        Row row;
        for (int x = 0; x < image.width(); ++x)
            row.pixels.push_back(image.pixelColor(x, image.height() / 2));
        return row;
    }
    // Saturation runs from 0 to 255: white and grey give 0, pure green and pure red 255.
    static bool coloured(const QColor &c) { return c.hsvSaturation() > 120; }
    static bool grey(const QColor &c)
    {
        // Equal channels alone would also match a white background; the limit of 240 keeps it out.
        return c.red() == c.green() && c.green() == c.blue() && c.red() < 240;
    }
    // Columns for which pred holds.
    template <typename Pred> std::vector<int> where(Pred pred) const
    {
        std::vector<int> xs;
        for (int x = 0; x < int(pixels.size()); ++x)
            if (pred(pixels[x]))
                xs.push_back(x);
        return xs;
    }
};

class PitchVolumeBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tvtest::ensureApplication();
        host.resize(200, 4);
    }
    // Members are built in the order declared, and a QWidget needs a QApplication, so this one
    // stays above host.
    tvtest::ApplicationFirst application;
    QFrame host;
};

struct FillCase
{
    double start, end;
    float level;
    int firstFilled, lastFilled;  // inclusive columns of the 200-pixel bar, +-2
};

class PitchVolumeBarFill : public PitchVolumeBarTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(PitchVolumeBarFill, FillsFromTheSideOfTheSmallerValue)
{
    const FillCase c = GetParam();
    PitchVolumeBar meter(&host, c.start, c.end);
    meter.setLevel(c.level);
    EXPECT_EQ(meter.size(), host.size());

    const std::vector<int> filled = Row::of(meter).where(Row::coloured);
    ASSERT_FALSE(filled.empty());
    EXPECT_NEAR(filled.front(), c.firstFilled, 2);
    EXPECT_NEAR(filled.back(), c.lastFilled, 2);
    // One unbroken stretch of colour.
    EXPECT_EQ(int(filled.size()), filled.back() - filled.front() + 1);
}

// A level of 0.25 on 200 pixels covers 50 columns: 0 to 49 when growing rightward, 150 to 199 when
// growing leftward. The zero case still needs one coloured column, because the test refuses an
// empty list.
INSTANTIATE_TEST_SUITE_P(
    Widgets, PitchVolumeBarFill,
    ::testing::Values(FillCase{0, 1, 0.25f, 0, 49},      // grows rightward
                      FillCase{1, 0, 0.25f, 150, 199},   // grows leftward, from the value 0
                      FillCase{1, 0, 1.0f, 0, 199},
                      FillCase{0, 1, 0.0f, 0, 0},       // at most a hairline
                      FillCase{0, 1, 0.5f, 0, 99}));

TEST_F(PitchVolumeBarTest, GradientRunsGreenToRedAlongTheGrowth)
{
    for (const bool leftward : {false, true}) {
        SCOPED_TRACE(leftward ? "range 1 to 0" : "range 0 to 1");
        PitchVolumeBar meter(&host, leftward ? 1 : 0, leftward ? 0 : 1);
        meter.setLevel(1.0f);
        const Row row = Row::of(meter);
        // Growth starts at the end with the value 0, which is the right edge for the range 1 to 0.
        const QColor origin = leftward ? row.pixels.back() : row.pixels.front();
        const QColor far = leftward ? row.pixels.front() : row.pixels.back();
        EXPECT_GT(origin.green(), 200);
        EXPECT_LT(origin.red(), 60);
        EXPECT_GT(far.red(), 200);
        EXPECT_LT(far.green(), 60);
    }
}

TEST_F(PitchVolumeBarTest, ColourChangesKeepTheLevel)
{
    PitchVolumeBar meter(&host, 0, 1);
    EXPECT_FLOAT_EQ(meter.level(), 0.0f);
    meter.setLevel(0.5f);

    meter.setInactiveColours();
    Row row = Row::of(meter);
    EXPECT_TRUE(row.where(Row::coloured).empty());
    std::vector<int> greyed = row.where(Row::grey);
    ASSERT_FALSE(greyed.empty());
    EXPECT_NEAR(greyed.back(), 99, 2);
    EXPECT_FLOAT_EQ(meter.level(), 0.5f);

    meter.setActiveColours();
    row = Row::of(meter);
    EXPECT_NEAR(row.where(Row::coloured).back(), 99, 2);
}

} // namespace
