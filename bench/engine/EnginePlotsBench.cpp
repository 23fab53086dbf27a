// What the hand-over to the live plots adds to the engine's callback: the
// same engine, on the same server, in alternating slices with and without
// both plots drawing (two 489 x 130 panels, as in the main window). On the
// plots' side the callback pushes every input block to them, the 40 ms timer
// ticks in a running event loop, the worker renders the trace and the
// spectrum and the GUI thread repaints them; on the plain side no tap is set
// and the plots stand still. The slices go plain, plots, plots, plain, ...
// so a load that drifts during the run weighs on both sides alike.
//
// Counters (per side: plain_* without the plots, plots_* with them):
//   *_median_us, *_p999_us, *_p9999_us, *_max_us   CPU time of one cycle
//   growth_<stat>_pct         plots side against plain side
//   halves_p999_pct, halves_p9999_pct
//                             how far apart the plain side's two halves (its
//                             odd and even slices) are: what the same
//                             statistic moves with nothing changed
//   *_xruns                   xruns JACK reported during that side
//   *_flagged                 cycles RtAudio flagged during that side
//   redraws_per_s             frames the plots drew (25 when they keep up)
// A summary table goes to stderr. TV_BENCH_AUDIO_SECONDS and TV_BENCH_DEBUG
// as in BM_Engine.
//
// Reading it: the raw maximum is one cycle and on a shared machine usually a
// scheduler or hypervisor stall (a pass-through client that only copies sees
// stalls of a millisecond), so a target on the worst cycle is judged on
// p99.99, and only where the growth stands clear of halves_p9999_pct.
// BM_PlotHandOver gives the hand-over's own cost for scale.

#include "CycleTimeLog.h"
#include "LivePlots.h"
#include "EngineBench.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace enginebench;

// The main window's two plot panels, shown (offscreen or on a display).
struct PlotWindow {
    PlotWindow()
    {
        window.resize(489, 266);
        time = new QFrame(&window);
        time->setGeometry(0, 0, 489, 130);
        spectrum = new QFrame(&window);
        spectrum->setGeometry(0, 136, 489, 130);
        window.show();
    }
    QWidget window;
    QFrame* time = nullptr;
    QFrame* spectrum = nullptr;
};

// The engine and what its callback reaches. Members are destroyed in reverse
// order, so the engine (whose destructor stops a stream still running) goes
// first.
struct PlotRig {
    explicit PlotRig(PitchAlgorithm algorithm)
    {
        setUpEngine(engine, effects, algorithm);
        plots = std::make_unique<LivePlots>(window.time, window.spectrum,
                                            StreamFacts{[this] { return engine.isRunning(); },
                                                        [this] { return engine.runRate(); }});
        // As the window does: the stop report reaches the plots on the GUI thread.
        QObject::connect(&engine, &AudioEngine::runStopped, plots.get(), [this] { plots->stopPlots(); });
    }
    std::vector<std::unique_ptr<CycleTimeLog>> logs;
    PlotWindow window;
    std::unique_ptr<LivePlots> plots;
    EffectProcessor effects;
    AudioEngine engine;
};

// Runs the application's event loop (timers, queued calls, paints) until
// done() holds or the time is up; returns done().
bool runEventLoopUntil(const std::function<bool()>& done, double timeoutSeconds)
{
    if (done())
        return true;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > qint64(timeoutSeconds * 1000))
            loop.quit();
    });
    poll.start(20);
    loop.exec();
    return done();
}

// One side of the comparison: its slices' cycle times and what went wrong.
struct Side {
    std::vector<std::vector<std::uint64_t>> slices;
    int xruns = 0;
    int flagged = 0;
    double seconds = 0;

    // Every slice, or only the even (parity 0) or odd (parity 1) ones.
    std::vector<std::uint64_t> cycles(int parity = -1) const
    {
        std::vector<std::uint64_t> all;
        for (std::size_t i = 0; i < slices.size(); ++i)
            if (parity < 0 || int(i % 2) == parity)
                all.insert(all.end(), slices[i].begin(), slices[i].end());
        return all;
    }
};

double growthPct(double plain, double withPlots)
{
    return plain > 0 ? 100.0 * (withPlots / plain - 1.0) : 0.0;
}

// How far apart two measurements of the same thing are, in percent of the smaller.
double spreadPct(double a, double b)
{
    const double low = std::min(a, b);
    return low > 0 ? 100.0 * (std::max(a, b) / low - 1.0) : 0.0;
}

void listSlowCycles(const char* side, const Side& s)
{
    for (std::size_t slice = 0; slice < s.slices.size(); ++slice)
        for (std::size_t i = 0; i < s.slices[slice].size(); ++i)
            if (s.slices[slice][i] > 200000)
                std::fprintf(stderr, "%s slice %zu cycle %zu: %.1f us\n", side, slice, i,
                             s.slices[slice][i] / 1000.0);
}

void printTable(int algorithm, int blockFrames, const CycleStats& plain, const CycleStats& plots, const Side& p,
                const Side& q, double redrawsPerSecond, double halves999, double halves9999)
{
    std::fprintf(stderr,
                 "\nalgorithm %d (N %d): %zu cycles without plots, %zu with, %.1f redraws/s\n"
                 "              without    with plots    growth\n",
                 algorithm, blockFrames, plain.count, plots.count, redrawsPerSecond);
    const auto row = [](const char* name, double a, double b) {
        std::fprintf(stderr, "  %-9s %9.1f us %10.1f us %+8.1f %%\n", name, a, b, growthPct(a, b));
    };
    row("median", plain.median, plots.median);
    row("p99.9", plain.p999, plots.p999);
    row("p99.99", plain.p9999, plots.p9999);
    row("max", plain.max, plots.max);
    std::fprintf(stderr, "  xruns     %9d    %10d\n  flagged   %9d    %10d\n", p.xruns, q.xruns, p.flagged,
                 q.flagged);
    std::fprintf(stderr, "  plain side, odd against even slices: p99.9 %.1f %%, p99.99 %.1f %% apart\n\n",
                 halves999, halves9999);
}

void BM_EngineWithPlots(benchmark::State& state)
{
    if (!ensureServer(state))
        return;
    const int algorithm = int(state.range(0));  // as printed in the table
    const double seconds = audioSeconds();
    const std::size_t sliceCycles = cyclesPerSlice();

    for (auto _ : state) {
        PlotRig rig(algorithmArgument(algorithm));
        LivePlots& plots = *rig.plots;
        AudioEngine& engine = rig.engine;
        int redraws = 0;
        QObject::connect(&plots, &LivePlots::plotsRedrawn, [&redraws] { ++redraws; });

        tvtest::JackTestPlayer voice = makeVoice();
        if (!startVoice(state, voice))
            return;

        Side plain, withPlots;
        int plotRedraws = 0;
        for (int slice = 0; slice < 2 * kSlices; ++slice) {
            const bool plotsOn = slice % 4 == 1 || slice % 4 == 2;
            Side& side = plotsOn ? withPlots : plain;
            rig.logs.push_back(std::make_unique<CycleTimeLog>(sliceCycles * 5 / 4 + 64));
            CycleTimeLog& log = *rig.logs.back();

            engine.setCycleTimeLog(&log);
            engine.setSampleTap(plotsOn ? &plots : nullptr);
            plots.setVisible(plotsOn, plotsOn);
            if (!engine.startAudio()) {
                state.SkipWithError("the engine did not start");
                return;
            }
            if (plotsOn)
                plots.startPlots();
            connectVoiceToEngine(voice);
            const int xrunsBefore = voice.xrunCount();
            const int redrawsBefore = redraws;
            const auto start = std::chrono::steady_clock::now();
            runEventLoopUntil([&] { return engine.cycleCount() >= sliceCycles; }, seconds + 10);
            side.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            side.xruns += voice.xrunCount() - xrunsBefore;
            if (plotsOn)
                plotRedraws += redraws - redrawsBefore;

            engine.requestStop();
            // The plots go idle at their next tick after the stop report.
            if (!runEventLoopUntil([&] { return engine.busyTokensAvailable() == 1 && !plots.isTimerActive(); },
                                   5)) {
                state.SkipWithError("the engine or the plots did not stop");
                return;
            }
            side.flagged += engine.xrunCount();
            engine.setCycleTimeLog(nullptr);
            engine.setSampleTap(nullptr);
            side.slices.push_back(log.cycles());
        }
        voice.close();
        state.SetIterationTime(plain.seconds + withPlots.seconds);

        if (std::getenv("TV_BENCH_DEBUG")) {
            listSlowCycles("plain", plain);
            listSlowCycles("plots", withPlots);
        }
        const CycleStats a = CycleStats::of(plain.cycles());
        const CycleStats b = CycleStats::of(withPlots.cycles());
        if (a.count == 0 || b.count == 0) {
            state.SkipWithError("no cycles measured");
            return;
        }
        if (plotRedraws == 0) {
            state.SkipWithError("the plots never drew");
            return;
        }
        const CycleStats even = CycleStats::of(plain.cycles(0));
        const CycleStats odd = CycleStats::of(plain.cycles(1));
        const double redrawsPerSecond = plotRedraws / withPlots.seconds;

        const auto put = [&](const char* name, double plainValue, double plotsValue) {
            state.counters[std::string("plain_") + name + "_us"] = plainValue;
            state.counters[std::string("plots_") + name + "_us"] = plotsValue;
            state.counters[std::string("growth_") + name + "_pct"] = growthPct(plainValue, plotsValue);
        };
        put("median", a.median, b.median);
        put("p999", a.p999, b.p999);
        put("p9999", a.p9999, b.p9999);
        put("max", a.max, b.max);
        state.counters["halves_p999_pct"] = spreadPct(even.p999, odd.p999);
        state.counters["halves_p9999_pct"] = spreadPct(even.p9999, odd.p9999);
        state.counters["plain_cycles"] = double(a.count);
        state.counters["plots_cycles"] = double(b.count);
        state.counters["plain_xruns"] = plain.xruns;
        state.counters["plots_xruns"] = withPlots.xruns;
        state.counters["plain_flagged"] = plain.flagged;
        state.counters["plots_flagged"] = withPlots.flagged;
        state.counters["redraws_per_s"] = redrawsPerSecond;
        state.counters["N"] = engine.blockFrames();
        printTable(algorithm, engine.blockFrames(), a, b, plain, withPlots, redrawsPerSecond,
                   state.counters["halves_p999_pct"], state.counters["halves_p9999_pct"]);
    }
}

// The hand-over alone, on a warm cache and without a reader: one period's
// push into the plots' ring, and the same push when it also refreshes the
// 1024-sample snapshot (once per 40 ms tick in a live run). What the
// callback itself spends on the plots, apart from what the other threads do
// to its caches.
void BM_PlotHandOver(benchmark::State& state)
{
    const bool refresh = state.range(0) != 0;
    SampleFeed feed;
    feed.setAccepting(true);
    const std::vector<float> block(kPeriod, 0.25f);
    for (auto _ : state) {
        if (refresh)
            feed.requestSnapshot();
        feed.push(kPeriod, block.data(), 0.8f);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_PlotHandOver)->ArgName("snapshot")->Arg(0)->Arg(1);

BENCHMARK(BM_EngineWithPlots)
    ->ArgName("algorithm")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
