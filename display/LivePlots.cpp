#include "LivePlots.h"

#include "PlotScale.h"
#include "BackgroundPicture.h"

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_layout.h>

#include <QColor>
#include <QMetaObject>
#include <QPen>
#include <QRect>

#include <algorithm>
#include <thread>

// ---------------------------------------------------------------------------
// PlotScales

PlotScales PlotScales::forRate(int sampleRate)
{
    PlotScales scales;
    const float rate = float(sampleRate);
    scales.kHzFull = rate / 2000.0f;
    scales.msFull = float(TraceStabiliser::kTraceLength) / rate * 1000.0f;
    if (sampleRate < 16000) {
        scales.searchRange = 125;
        scales.decimation = 1;
    } else if (sampleRate < 36000) {
        scales.searchRange = 250;
        scales.decimation = 2;
    } else {
        scales.searchRange = 500;
        scales.decimation = 3;
    }
    return scales;
}

// ---------------------------------------------------------------------------
// SampleFeed

void SampleFeed::push(int count, const float* samples, float gain)
{
    if (count <= 0 || samples == nullptr || !accepting())
        return;
    if (!tryLock())
        return; // the GUI thread is clearing the ring: this cycle is not shown

    const int n = std::min(count, kRingSize);
    int pos = writePos_.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i) {
        ring_[size_t(pos)] = samples[i] * gain;
        if (++pos == kRingSize)
            pos = 0;
    }
    writePos_.store(pos, std::memory_order_relaxed);

    if (!snapshotReady_.load(std::memory_order_acquire)) {
        copyRingToSnapshot();
        snapshotReady_.store(true, std::memory_order_release);
    }
    unlock();
}

void SampleFeed::copyRingToSnapshot()
{
    const auto oldest = ring_.begin() + writePos_.load(std::memory_order_relaxed);
    const auto rest = std::copy(oldest, ring_.end(), snapshot_.begin());
    std::copy(ring_.begin(), oldest, rest);
}

void SampleFeed::clearRing()
{
    Hold hold(*this);
    ring_.fill(0.0f);
}

SampleFeed::Hold::Hold(SampleFeed& feed) : feed_(feed)
{
    // Only the audio thread competes, and it holds the ring for one push.
    while (!feed_.tryLock())
        std::this_thread::yield();
}

SampleFeed::Hold::~Hold()
{
    feed_.unlock();
}

// ---------------------------------------------------------------------------
// TraceStabiliser

int TraceStabiliser::stabilise(const float* snapshot, const PlotScales& scales, double* trace)
{
    // Bounded so that every index below stays inside the snapshot, whatever
    // the scales say.
    const int searchRange = std::clamp(scales.searchRange, 1, SampleFeed::kRingSize - kTraceLength + 1);
    const int decimation =
        std::clamp(scales.decimation, 1, (SampleFeed::kRingSize - searchRange) / (kReferenceLength - 1));

    // Only a positive match moves the start: with no reference (all zero)
    // every score is 0 and the trace starts at the oldest sample.
    int best = 0;
    float bestScore = 0.0f;
    for (int offset = 0; offset < searchRange; ++offset) {
        float score = 0.0f;
        for (int k = 0; k < kReferenceLength; ++k)
            score += reference_[size_t(k)] * snapshot[offset + k * decimation];
        if (score > bestScore) {
            bestScore = score;
            best = offset;
        }
    }

    for (int k = 0; k < kReferenceLength; ++k)
        reference_[size_t(k)] = snapshot[best + k * decimation];
    for (int k = 0; k < kTraceLength; ++k)
        trace[k] = snapshot[best + k];
    return best;
}

// ---------------------------------------------------------------------------
// PlotRenderer

PlotRenderer::PlotRenderer(const SampleFeed& feed) : feed_(feed)
{
}

void PlotRenderer::begin(const Job& job)
{
    job_ = job;
    busy_.store(true, std::memory_order_release);
}

void PlotRenderer::render()
{
    if (!busy_.load(std::memory_order_acquire))
        return;

    if (job_.resetReference)
        stabiliser_.reset();
    const float* snapshot = feed_.snapshot();
    if (job_.drawTime)
        stabiliser_.stabilise(snapshot, job_.scales, timeCurve_.data());
    if (job_.drawSpectrum) {
        spectrum_.analyse(snapshot);
        std::copy_n(spectrum_.levels(), DisplaySpectrum::kBinCount, spectrumCurve_.begin());
    }

    busy_.store(false, std::memory_order_release);
    emit rendered();
}

// ---------------------------------------------------------------------------
// LivePlots

namespace {

// Qwt scale steps: eight grid columns over the 512 points.
constexpr double kXMax = LivePlots::kPointCount - 1;
constexpr double kXStep = kXMax / 8.0;

// Until the engine names a rate: the settings' default.
constexpr int kInitialRate = 22050;

const QColor kGridColour(60, 70, 90, 150);
const QColor kCurveColour(18, 225, 220, 255);

} // namespace

LivePlots::LivePlots(QWidget* timePanel, QWidget* spectrumPanel, StreamFacts stream, QObject* parent)
    : QObject(parent), stream_(std::move(stream)), scales_(PlotScales::forRate(kInitialRate)),
      renderer_(std::make_unique<PlotRenderer>(feed_))
{
    for (int i = 0; i < kPointCount; ++i)
        xIndex_[size_t(i)] = i;

    timer_.setInterval(kTimerIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &LivePlots::renderNextFrame);

    time_ = buildPlot(timePanel, -1.0, 1.0, 0.5, shownTimeCurve_.data(), &scales_.msFull);
    spec_ = buildPlot(spectrumPanel, 20.0, 120.0, 20.0, shownSpectrumCurve_.data(), &scales_.kHzFull);

    // One worker for the object's life rather than a thread per frame.
    renderer_->moveToThread(&workerThread_);
    connect(renderer_.get(), &PlotRenderer::rendered, this, &LivePlots::showRenderedFrame, Qt::QueuedConnection);
    workerThread_.setObjectName(QStringLiteral("tv-plots"));
    workerThread_.start(QThread::LowPriority);

    clearPlots();
}

LivePlots::~LivePlots()
{
    timer_.stop();
    workerThread_.quit();
    workerThread_.wait();
    renderer_.reset();
    // The panels may have gone first and taken the plots with them.
    delete time_.plot;
    delete time_.scale;
    delete spec_.plot;
    delete spec_.scale;
}

LivePlots::PlotParts LivePlots::buildPlot(QWidget* panel, double yMin, double yMax, double yStep,
                                          const double* yData, const float* scaleMaximum)
{
    PlotParts parts;
    auto* plot = new QwtPlot(panel);
    parts.plot = plot;
    const QRect area(QPoint(38, 8), QPoint(panel->width() - 6, panel->height() - 31));
    plot->setGeometry(area);
    plot->plotLayout()->setAlignCanvasToScales(false);
    plot->plotLayout()->setCanvasMargin(-1);
    plot->setAutoFillBackground(false);

    plot->setAxisScale(QwtPlot::xBottom, 0.0, kXMax, kXStep);
    plot->setAxisScale(QwtPlot::xTop, 0.0, kXMax, kXStep);
    plot->setAxisScale(QwtPlot::yLeft, yMin, yMax, yStep);
    plot->setAxisScale(QwtPlot::yRight, yMin, yMax, yStep);
    for (int axis = 0; axis < QwtPlot::axisCnt; ++axis)
        plot->enableAxis(axis, false);

    auto* grid = new QwtPlotGrid;
    grid->enableX(true);
    grid->enableY(true);
    grid->setMajorPen(QPen(kGridColour));
    grid->setZ(0.0);
    grid->attach(plot);

    auto* curve = new QwtPlotCurve;
    curve->setCurveAttribute(QwtPlotCurve::Fitted, true);
    curve->setPen(QPen(kCurveColour));
    curve->attach(plot);
    if (auto* canvas = qobject_cast<QwtPlotCanvas*>(plot->canvas()))
        canvas->setLineWidth(1);

    tv::setBackgroundPicture(plot, QStringLiteral(":/image/innerplot.png"));
    // The curve reads these arrays at every paint; only the GUI thread writes them.
    curve->setRawSamples(xIndex_.data(), yData, kPointCount);
    plot->show();

    auto* scale = new PlotScale(panel, scaleMaximum);
    parts.scale = scale;
    const QRect plotRect = plot->geometry();
    scale->setGeometry(QRect(QPoint(plotRect.x() - 4, plotRect.y() + plotRect.height() + 5),
                             QPoint(plotRect.x() + plotRect.width() - 1, plotRect.y() + plotRect.height() + 14)));
    scale->show();
    return parts;
}

void LivePlots::pushSamples(int count, const float* samples, float gain)
{
    feed_.push(count, samples, gain);
}

void LivePlots::setVisible(bool timeShown, bool specShown)
{
    // A snapshot kept from before the panels were closed is stale by now.
    if (!anyVisible() && !rendering_ && !stopped_)
        feed_.requestSnapshot();
    timeVisible_ = timeShown;
    spectrumVisible_ = specShown;
    feed_.setAccepting(anyVisible());
    if (!anyVisible())
        return; // the next tick stops the timer
    updateScales();
    if (!stopped_ && !timer_.isActive())
        timer_.start();
}

void LivePlots::startPlots()
{
    if (!engineStreaming())
        return;
    stopped_ = false;
    clearPlots();
    // A render still in flight from the previous run owns the snapshot;
    // showRenderedFrame() asks for a fresh one when it is done.
    if (!rendering_)
        feed_.requestSnapshot();
    if (anyVisible()) {
        updateScales();
        if (!timer_.isActive())
            timer_.start();
    }
}

void LivePlots::stopPlots()
{
    stopped_ = true;
    feed_.holdSnapshot();
}

void LivePlots::updateScales()
{
    const int rate = displayRate();
    if (rate < 1)
        return; // no usable rate yet: keep the labels rather than divide by zero
    scales_ = PlotScales::forRate(rate);
    if (time_.scale)
        time_.scale->update();
    if (spec_.scale)
        spec_.scale->update();
}

void LivePlots::clearPlots()
{
    feed_.clearRing();
    resetReference_ = true;
    // The worker's arrays are its own until it finishes; what it is drawing
    // now belongs to the picture just cleared.
    if (rendering_)
        discardRender_ = true;
    shownTimeCurve_.fill(0.0);
    shownSpectrumCurve_.fill(0.0);
    replotBoth();
}

void LivePlots::renderNextFrame()
{
    if (!anyVisible()) {
        timer_.stop();
        return;
    }
    if (rendering_)
        return; // skipped, not queued
    if (stopped_) {
        // Nothing new will come: leave empty plots and go idle.
        timer_.stop();
        clearPlots();
        return;
    }
    if (feed_.snapshotReady())
        startRender();
}

void LivePlots::startRender()
{
    PlotRenderer::Job job;
    job.drawTime = timeVisible_;
    job.drawSpectrum = spectrumVisible_;
    job.resetReference = resetReference_;
    job.scales = scales_;
    resetReference_ = false;
    rendering_ = true;
    renderer_->begin(job);
    QMetaObject::invokeMethod(renderer_.get(), "render", Qt::QueuedConnection);
}

void LivePlots::showRenderedFrame()
{
    if (!rendering_ || !renderer_->idle())
        return;
    rendering_ = false;

    if (stopped_) {
        timer_.stop();
        clearPlots();
    } else if (!anyVisible()) {
        timer_.stop(); // both panels closed meanwhile: keep the last picture
    } else if (!discardRender_) {
        showRender();
    }
    discardRender_ = false;
    if (!stopped_)
        feed_.requestSnapshot();
}

void LivePlots::showRender()
{
    const PlotRenderer::Job& job = renderer_->lastJob();
    if (timeVisible_ && job.drawTime)
        shownTimeCurve_ = renderer_->timeCurve();
    if (spectrumVisible_ && job.drawSpectrum)
        shownSpectrumCurve_ = renderer_->spectrumCurve();
    replotVisible();
    emit plotsRedrawn();
}

void LivePlots::replotVisible()
{
    if (timeVisible_ && time_.plot)
        time_.plot->replot();
    if (spectrumVisible_ && spec_.plot)
        spec_.plot->replot();
}

void LivePlots::replotBoth()
{
    if (time_.plot)
        time_.plot->replot();
    if (spec_.plot)
        spec_.plot->replot();
}

bool LivePlots::engineStreaming() const
{
    return stream_.running && stream_.running();
}

int LivePlots::displayRate() const
{
    return stream_.rate ? stream_.rate() : 0;
}
