#pragma once

#include "DisplaySpectrum.h"
#include "SampleTap.h"
#include "PlotScale.h"

#include <qwt_plot.h>

#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

// What the plots ask about the audio stream, when they need it: whether a
// stream runs, and the sample rate of the current (or coming) run. Both are
// called on the GUI thread.
struct StreamFacts {
    std::function<bool()> running;
    std::function<int()> rate;
};

// What the plots need to know about the display's sample rate R.
struct PlotScales {
    float msFull = 0.0f;  // time span of the 512-sample trace, ms (the time scale's maximum)
    float kHzFull = 0.0f; // R / 2, kHz (the spectrum scale's maximum)
    int searchRange = 0;  // trial start offsets of the trace stabilisation
    int decimation = 0;   // sample step of the stabilising comparison

    // The search covers roughly the same stretch of time at every rate.
    static PlotScales forRate(int sampleRate);
};

// The hand-over of input samples from the audio callback to the plots: a ring
// of the latest 1024 samples and a snapshot of it in time order.
//
// The ring is guarded by a try-lock that the audio thread never waits for: when
// the GUI thread holds it (clearing the ring), the audio thread drops that
// cycle from the display. The snapshot is handed over by a flag: while it is
// set the snapshot belongs to the reader (the plot worker); while it is clear
// the audio thread refreshes the snapshot at its next push and sets it.
//
// Threads: push() on the audio thread. The GUI thread calls every other
// method except snapshot(), which the reader calls only while snapshotReady().
class SampleFeed {
public:
    static constexpr int kRingSize = 1024;

    // Keeps the first ringSize of count samples, each times gain. Returns at
    // once, allocates nothing. Does nothing while not accepting or held.
    void push(int count, const float* samples, float gain);

    void setAccepting(bool accepting) { accepting_.store(accepting, std::memory_order_relaxed); }
    bool accepting() const { return accepting_.load(std::memory_order_relaxed); }

    bool snapshotReady() const { return snapshotReady_.load(std::memory_order_acquire); }
    // Hands the snapshot back to the audio thread for refreshing.
    void requestSnapshot() { snapshotReady_.store(false, std::memory_order_release); }
    // Keeps the audio thread off the snapshot (used when the stream stops).
    void holdSnapshot() { snapshotReady_.store(true, std::memory_order_release); }
    // ringSize samples, oldest first.
    const float* snapshot() const { return snapshot_.data(); }

    // Zeroes the ring. Waits, if need be, for the audio thread to finish a
    // push: a few microseconds at most.
    void clearRing();

    int writePosition() const { return writePos_.load(std::memory_order_relaxed); }

    // Exclusive use of the ring for as long as it lives; pushes meanwhile are dropped.
    class Hold {
    public:
        explicit Hold(SampleFeed& feed);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        SampleFeed& feed_;
    };

private:
    bool tryLock() { return !ringBusy_.exchange(true, std::memory_order_acquire); }
    void unlock() { ringBusy_.store(false, std::memory_order_release); }
    void copyRingToSnapshot();

    static_assert(std::atomic<bool>::is_always_lock_free, "the audio thread's flags must be lock-free");
    static_assert(std::atomic<int>::is_always_lock_free, "the audio thread's ring position must be lock-free");

    std::atomic<bool> ringBusy_{false};
    std::atomic<bool> accepting_{false};
    std::atomic<bool> snapshotReady_{true};
    std::atomic<int> writePos_{0};   // next slot of ring_ to write
    std::array<float, kRingSize> ring_{};     // under ringBusy_
    std::array<float, kRingSize> snapshot_{}; // audio thread while !snapshotReady_, reader while set
};

// Keeps a periodic trace standing still: each new 512-sample trace starts at
// the offset, within the search range, whose shape matches the previous trace
// best (largest correlation with a decimated copy of it).
//
// Threads: the plot worker's alone.
class TraceStabiliser {
public:
    static constexpr int kReferenceLength = 100;
    static constexpr int kTraceLength = 512;

    // Forgets the previous trace; the next one then starts at offset 0.
    void reset() { reference_.fill(0.0f); }

    // Writes traceLength samples of snapshot (SampleFeed::kRingSize long) into
    // trace and returns the start offset it chose.
    int stabilise(const float* snapshot, const PlotScales& scales, double* trace);

private:
    std::array<float, kReferenceLength> reference_{};
};

// The plot worker's half: turns one snapshot into the curve data of both plots.
//
// Threads: created on the GUI thread and moved to the worker thread. The GUI
// thread calls begin(), then invokes render() on the worker thread; render()
// emits rendered() when done, and the GUI thread reads the curves only after
// that and before the next begin(). The flag in between makes the hand-over
// explicit in both directions.
class PlotRenderer : public QObject {
    Q_OBJECT

public:
    struct Job {
        bool drawTime = false;
        bool drawSpectrum = false;
        bool resetReference = false; // the plots were cleared since the last render
        PlotScales scales;
    };

    explicit PlotRenderer(const SampleFeed& feed);

    // GUI thread: hands over the job for the next render().
    void begin(const Job& job);
    // GUI thread: true once the last render() is done with the snapshot and the curves.
    bool idle() const { return !busy_.load(std::memory_order_acquire); }

    // GUI thread, while idle(): what the last render() was asked to do and made.
    const Job& lastJob() const { return job_; }
    const std::array<double, TraceStabiliser::kTraceLength>& timeCurve() const { return timeCurve_; }
    const std::array<double, DisplaySpectrum::kBinCount>& spectrumCurve() const { return spectrumCurve_; }

public slots:
    // Worker thread.
    void render();

signals:
    void rendered();

private:
    const SampleFeed& feed_;
    std::atomic<bool> busy_{false};
    Job job_;
    TraceStabiliser stabiliser_;
    DisplaySpectrum spectrum_;
    std::array<double, TraceStabiliser::kTraceLength> timeCurve_{};
    std::array<double, DisplaySpectrum::kBinCount> spectrumCurve_{};
};

// The two live plots of the main window: an oscilloscope trace of the latest
// 512 input samples and a 512-bin spectrum in dB, redrawn up to 25 times a
// second while the engine streams and a plot panel is open.
//
// The audio callback hands every input block to pushSamples(). Every 40 ms the
// timer checks for a fresh snapshot and, when the worker is free, has the
// low-priority worker thread turn it into curve data; the plots are redrawn on
// the GUI thread when it is done. A tick that finds the worker still busy is
// skipped, never queued.
//
// Threads: pushSamples() on the audio thread (never waits, never allocates).
// Everything else, the plots and the timer on the GUI thread. The worker
// thread runs PlotRenderer::render() only.
class LivePlots : public QObject, public SampleTap {
    Q_OBJECT

public:
    static constexpr int kTimerIntervalMs = 40;
    static constexpr int kPointCount = 512;

    // timePanel, spectrumPanel: the window's timePlotBox and specPlotBox frames,
    // which get the plots and their scales as children. stream: asked by
    // setVisible(), startPlots() and updateScales(). Stop or delete the
    // stream's engine before deleting this object: its callback calls
    // pushSamples().
    LivePlots(QWidget* timePanel, QWidget* spectrumPanel, StreamFacts stream, QObject* parent = nullptr);
    ~LivePlots() override;

    // Audio thread.
    void pushSamples(int count, const float* samples, float gain) override;

    // The window's panel flags: which plots are shown. Opening a panel while
    // the engine streams starts the drawing; closing both lets it stop at the
    // next tick.
    void setVisible(bool timeShown, bool specShown);
    // After the engine's stream has started: clears the plots and starts drawing.
    void startPlots();
    // When the engine reports that the stream stopped: the next tick clears the
    // plots and stops the timer.
    void stopPlots();
    // Takes the display rate from the engine (the play file's rate while a WAV
    // file is chosen for playing, the configured rate otherwise) and relabels
    // the scales.
    void updateScales();
    // Empties both plots and forgets the previous trace.
    void clearPlots();

    bool timeVisible() const { return timeVisible_; }
    bool spectrumVisible() const { return spectrumVisible_; }
    bool isStopped() const { return stopped_; }
    bool isTimerActive() const { return timer_.isActive(); }
    const PlotScales& scales() const { return scales_; }
    QwtPlot* timePlot() const { return time_.plot; }
    QwtPlot* spectrumPlot() const { return spec_.plot; }
    PlotScale* timeScale() const { return time_.scale; }
    PlotScale* spectrumScale() const { return spec_.scale; }
    // The curve data on screen (GUI thread).
    const std::array<double, kPointCount>& shownTimeCurve() const { return shownTimeCurve_; }
    const std::array<double, kPointCount>& shownSpectrumCurve() const { return shownSpectrumCurve_; }

public slots:
    void renderNextFrame();
    void showRenderedFrame();

signals:
    // A fresh render reached the screen.
    void plotsRedrawn();

private:
    // Children of a panel: the panel may be destroyed first and take them along.
    struct PlotParts {
        QPointer<QwtPlot> plot;
        QPointer<PlotScale> scale;
    };
    PlotParts buildPlot(QWidget* panel, double yMin, double yMax, double yStep, const double* yData,
                        const float* scaleMaximum);
    bool anyVisible() const { return timeVisible_ || spectrumVisible_; }
    bool engineStreaming() const;
    int displayRate() const;
    void startRender();
    void showRender();
    void replotVisible();
    void replotBoth();

    const StreamFacts stream_;
    SampleFeed feed_;

    // GUI thread only.
    bool timeVisible_ = false;
    bool spectrumVisible_ = false;
    bool stopped_ = true;
    bool rendering_ = false;        // a render is in flight (the worker owns the snapshot)
    bool discardRender_ = false;    // the plots were cleared while it was in flight
    bool resetReference_ = true;    // the next render forgets the previous trace
    PlotScales scales_;
    QTimer timer_;
    std::array<double, kPointCount> xIndex_{};
    std::array<double, kPointCount> shownTimeCurve_{};
    std::array<double, kPointCount> shownSpectrumCurve_{};
    PlotParts time_, spec_;

    QThread workerThread_;
    std::unique_ptr<PlotRenderer> renderer_;
};
