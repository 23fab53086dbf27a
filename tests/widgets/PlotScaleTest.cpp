/*
 * Checks the labels of a plot's scale: their texts, their positions and their ink on the painted
 * widget. The scale reads its maximum through a pointer to a float the test owns, so labels() has
 * to be called again after that float changes, and the float has to outlive the widget. Text
 * widths depend on the font, so they are measured with the widget's own labelFont.
 */
#include "GuiTestSupport.h"
#include "PlotScale.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

namespace {

struct ScaleCase
{
    const char *name;
    float maximum;
    QStringList texts;
};

class PlotScaleLabels : public ::testing::TestWithParam<ScaleCase>
{
protected:
    void SetUp() override { tvtest::ensureApplication(); }
};

TEST_P(PlotScaleLabels, ShowsNineRoundedValuesFromZeroToTheMaximum)
{
    const ScaleCase c = GetParam();
    float maximum = c.maximum;
    PlotScale scale(nullptr, &maximum);
    scale.resize(449, 10);

    QStringList texts;
    for (const PlotScale::Label &label : scale.labels())
        texts << label.text;
    EXPECT_EQ(texts, c.texts) << texts.join(", ").toStdString();
}

// Inner texts are not plain eighths of the maximum: for 24 the second one is 2.6 rather than 3.0.
// They keep one decimal, while both ends are whole numbers.
INSTANTIATE_TEST_SUITE_P(
    Widgets, PlotScaleLabels,
    ::testing::Values(
        // 22050 Hz in kHz
        ScaleCase{"Spectrum22050", 11.025f,
                  {"0", "1.0", "2.4", "3.9", "5.3", "6.8", "8.2", "9.6", "11"}},
        // 512 samples at 22050 Hz in ms
        ScaleCase{"Trace22050", 23.22f,
                  {"0", "2.5", "5.5", "8.4", "11.4", "14.4", "17.3", "20.3", "23"}},
        // 48000 Hz in kHz
        ScaleCase{"Spectrum48000", 24.0f,
                  {"0", "2.6", "5.7", "8.7", "11.8", "14.9", "17.9", "21.0", "24"}}),
    [](const ::testing::TestParamInfo<ScaleCase> &info) { return std::string(info.param.name); });

TEST(PlotScale, LabelsSpreadOverTheWidthAndReadTheMaximumEachTime)
{
    tvtest::ensureApplication();
    float maximum = 11.025f;
    PlotScale scale(nullptr, &maximum);
    scale.resize(449, 10);
    const QFontMetrics metrics(PlotScale::labelFont());

    QVector<PlotScale::Label> labels = scale.labels();
    ASSERT_EQ(labels.size(), 9);
    EXPECT_EQ(labels.first().x, 2);
    EXPECT_EQ(labels.last().x + metrics.horizontalAdvance(labels.last().text), 449);
    for (int i = 1; i < 8; ++i) {
        const int centre = labels[i].x + metrics.horizontalAdvance(labels[i].text) / 2;
        // For i = 4 the centre is expected at 443 * 4 / 8 + 5 = 226.5; whole-pixel positions make
        // some tolerance necessary.
        EXPECT_NEAR(centre, (449 - 6) * i / 8.0 + 5, 1.0) << i;
    }

    // The owner changes its value; the next look reflects it.
    maximum = 24.0f;
    labels = scale.labels();
    EXPECT_EQ(labels.last().text, QString("24"));
}

TEST(PlotScale, PaintsGreyTextAtEachLabel)
{
    tvtest::ensureApplication();
    float maximum = 11.025f;
    PlotScale scale(nullptr, &maximum);
    scale.resize(449, 10);
    scale.setAttribute(Qt::WA_TranslucentBackground, false);
    const QFontMetrics metrics(PlotScale::labelFont());

    QImage image(scale.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // DrawWindowBackground is left out of the flags, so the white fill stays as the background and
    // darker pixels come from the painting itself.
    scale.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    // Looks for a pixel clearly darker than white in columns from .. to - 1. The range is cut to
    // the image, so a label at the edge cannot cause a read outside it.
    auto inked = [&](int from, int to) {
        for (int x = std::max(from, 0); x < std::min(to, image.width()); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixelColor(x, y).lightness() < 235)
                    return true;
        return false;
    };
    const QVector<PlotScale::Label> labels = scale.labels();
    for (const PlotScale::Label &label : labels)
        EXPECT_TRUE(inked(label.x, label.x + metrics.horizontalAdvance(label.text)))
            << label.text.toStdString();
    // Nothing is drawn between the labels: no ticks or lines.
    EXPECT_FALSE(inked(labels[0].x + metrics.horizontalAdvance(labels[0].text) + 2,
                       labels[1].x - 2));
}

} // namespace
