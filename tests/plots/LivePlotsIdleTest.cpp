// The plot worker on its panels with an engine that is not streaming: layout,
// clearing, the scales that follow the engine's rate, and what start and the
// panel flags do (and do not do) while nothing streams.

#include "AudioEngine.h"
#include "LivePlots.h"
#include "PlotsTestSupport.h"

#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_scale_div.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace plotstest;

namespace {

class LivePlotsIdle : public testing::Test {
protected:
    LivePlotsIdle() { plots = std::make_unique<LivePlots>(panels.time, panels.spectrum, factsOf(engine)); }
    ~LivePlotsIdle() override { plots.reset(); }

    PlotPanels panels;
    AudioEngine engine;
    std::unique_ptr<LivePlots> plots;
};

QwtPlotCurve* curveOf(QwtPlot* plot)
{
    const QwtPlotItemList curves = plot->itemList(QwtPlotItem::Rtti_PlotCurve);
    return curves.size() == 1 ? static_cast<QwtPlotCurve*>(curves.front()) : nullptr;
}

std::vector<double> curveValues(QwtPlot* plot)
{
    std::vector<double> values;
    if (QwtPlotCurve* curve = curveOf(plot))
        for (size_t i = 0; i < curve->dataSize(); ++i)
            values.push_back(curve->sample(int(i)).y());
    return values;
}

struct AxisCase {
    const char* plot;
    double yMin, yMax;
};

TEST_F(LivePlotsIdle, PlotsAndScalesSitInTheirPanels)
{
    for (QwtPlot* plot : {plots->timePlot(), plots->spectrumPlot()}) {
        ASSERT_NE(plot, nullptr);
        // (38, 8) to (width - 6, height - 31) of a 489 x 130 panel, corners included.
        EXPECT_EQ(plot->geometry(), QRect(QPoint(38, 8), QPoint(483, 99)));
        EXPECT_TRUE(plot->isVisible());
        for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
            EXPECT_FALSE(plot->axisEnabled(axis));
        EXPECT_EQ(plot->itemList(QwtPlotItem::Rtti_PlotGrid).size(), 1);
    }
    EXPECT_EQ(plots->timePlot()->parentWidget(), panels.time);
    EXPECT_EQ(plots->spectrumPlot()->parentWidget(), panels.spectrum);
    for (PlotScale* scale : {plots->timeScale(), plots->spectrumScale()}) {
        ASSERT_NE(scale, nullptr);
        EXPECT_EQ(scale->geometry(), QRect(QPoint(34, 105), QPoint(483, 114)));
    }
    EXPECT_EQ(plots->timeScale()->parentWidget(), panels.time);
    EXPECT_EQ(plots->spectrumScale()->parentWidget(), panels.spectrum);
}

TEST_F(LivePlotsIdle, AxesSpanTheCurvesAndTheirLevels)
{
    const AxisCase cases[] = {{"time", -1.0, 1.0}, {"spectrum", 20.0, 120.0}};
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.plot);
        QwtPlot* plot = std::string(c.plot) == "time" ? plots->timePlot() : plots->spectrumPlot();
        const QwtScaleDiv x = plot->axisScaleDiv(QwtPlot::xBottom);
        EXPECT_DOUBLE_EQ(x.lowerBound(), 0.0);
        EXPECT_DOUBLE_EQ(x.upperBound(), 511.0);
        EXPECT_EQ(x.ticks(QwtScaleDiv::MajorTick).size(), 9); // eight grid columns
        const QwtScaleDiv y = plot->axisScaleDiv(QwtPlot::yLeft);
        EXPECT_DOUBLE_EQ(y.lowerBound(), c.yMin);
        EXPECT_DOUBLE_EQ(y.upperBound(), c.yMax);

        QwtPlotCurve* curve = curveOf(plot);
        ASSERT_NE(curve, nullptr);
        EXPECT_TRUE(curve->testCurveAttribute(QwtPlotCurve::Fitted));
        EXPECT_EQ(curve->pen().color(), QColor(18, 225, 220));
        ASSERT_EQ(curve->dataSize(), 512u);
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(curve->sample(i).x(), double(i));
    }
}

TEST_F(LivePlotsIdle, StartsEmptyIdleAndHidden)
{
    EXPECT_EQ(curveValues(plots->timePlot()), std::vector<double>(512, 0.0));
    EXPECT_EQ(curveValues(plots->spectrumPlot()), std::vector<double>(512, 0.0));
    EXPECT_TRUE(plots->isStopped());
    EXPECT_FALSE(plots->isTimerActive());
    EXPECT_FALSE(plots->timeVisible());
    EXPECT_FALSE(plots->spectrumVisible());
}

// Without a running stream neither start nor opening a panel starts drawing;
// the panel flags are kept and the scales follow the configured rate.
TEST_F(LivePlotsIdle, NothingDrawsWhileTheEngineIsStopped)
{
    engine.config.sampleRate = 44100;
    plots->startPlots();
    EXPECT_TRUE(plots->isStopped());
    EXPECT_FALSE(plots->isTimerActive());

    plots->setVisible(true, false);
    EXPECT_TRUE(plots->timeVisible());
    EXPECT_FALSE(plots->spectrumVisible());
    EXPECT_FALSE(plots->isTimerActive());
    EXPECT_EQ(plots->scales().searchRange, 500);

    // Samples handed over meanwhile (no stream should, but a tap may) change nothing.
    const std::vector<float> loud(512, 0.9f);
    plots->pushSamples(512, loud.data(), 1.0f);
    pumpFor(150);
    EXPECT_EQ(curveValues(plots->timePlot()), std::vector<double>(512, 0.0));
    EXPECT_FALSE(plots->isTimerActive());
}

struct RateCase {
    int configuredRate;
    int fileRate; // 0: no play file
    int searchRange;
    int decimation;
    const char* lastTimeLabel; // integer part of the trace's span in ms
    const char* lastFreqLabel; // integer part of the Nyquist frequency in kHz
};

// The display rate is the play file's while a WAV file is chosen for playing,
// the configured one otherwise; the scales' labels follow at once.
TEST_F(LivePlotsIdle, ScalesFollowTheEnginesRate)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const RateCase cases[] = {
        {22050, 0, 250, 2, "23", "11"},    {44100, 0, 500, 3, "11", "22"},   {8000, 0, 125, 1, "64", "4"},
        {44100, 11025, 125, 1, "46", "5"}, {8000, 32000, 250, 2, "16", "16"}, {11025, 44100, 500, 3, "11", "22"},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.configuredRate << " / " << c.fileRate);
        engine.clearPlayFile();
        engine.config.sampleRate = c.configuredRate;
        if (c.fileRate > 0) {
            const QString name = folder.filePath(QStringLiteral("voz_%1.WAV").arg(c.fileRate));
            ASSERT_TRUE(writeSilentWav(name, c.fileRate, 1000));
            ASSERT_TRUE(engine.setPlayFile(name));
            ASSERT_TRUE(engine.checkPlayFile()) << engine.errorCode();
        }
        plots->updateScales();
        EXPECT_EQ(plots->scales().searchRange, c.searchRange);
        EXPECT_EQ(plots->scales().decimation, c.decimation);
        EXPECT_EQ(plots->timeScale()->labels().back().text, QString(c.lastTimeLabel));
        EXPECT_EQ(plots->spectrumScale()->labels().back().text, QString(c.lastFreqLabel));
    }
}

// An engine with no usable rate yet must not turn the labels into "inf".
TEST_F(LivePlotsIdle, ARateOfZeroKeepsTheScales)
{
    engine.config.sampleRate = 8000;
    plots->updateScales();
    engine.config.sampleRate = 0;
    plots->updateScales();
    EXPECT_EQ(plots->scales().searchRange, 125);
    EXPECT_FLOAT_EQ(plots->scales().kHzFull, 4.0f);
    EXPECT_EQ(plots->spectrumScale()->labels().back().text, QStringLiteral("4"));
}

// The panels may be destroyed before the plot worker (they own the plots as
// Qt children); the worker must not touch them afterwards.
TEST(DrawPlotsLifetime, SurvivesItsPanelsGoingFirst)
{
    AudioEngine engine;
    auto panels = std::make_unique<PlotPanels>();
    auto plots = std::make_unique<LivePlots>(panels->time, panels->spectrum, factsOf(engine));
    panels.reset();
    EXPECT_EQ(plots->timePlot(), nullptr);
    plots->clearPlots();
    plots->updateScales();
    plots.reset();
}

} // namespace
