// How much of each audio cycle the engine's callback takes, and whether it
// costs xruns, on a JACK dummy server at 44100 Hz with 128-frame periods.
//
// One server for the whole program; one benchmark per algorithm, each with
// and without a recording of the input going to disk:
//   algorithm:0  time-domain shifter (N 1024 at 128-frame cycles), pitch +100
//   algorithm:1  frequency-domain shifter (N 256), pitch -100
//   recording:1  every slice of the engine also records its input to a WAV
//                file in the system's temporary folder (TMPDIR), removed after
// Each runs the engine for 60 s of audio, fed a looping voiced tone (140 Hz)
// with a 200 ms delay, and in alternating slices of the same length a plain
// pass-through client of ours fed by the same voice client: the xruns this
// machine's scheduler causes with as many clients, under the same load as
// the engine saw (other work on the machine comes and goes; alternating
// keeps both sides of the comparison under the same conditions).
// Counters:
//   median_us, p999_us, p9999_us, max_us
//                               CPU time of one callback cycle
//   passthrough_max_us          the same for the pass-through's worst cycle (a
//                               memcpy): what the machine alone adds
//   period_us                   the length of one cycle
//   worst_pct                   max_us as a share of the period (target < 25)
//   xruns                       xruns JACK reported while the engine ran
//   passthrough_xruns           xruns JACK reported while the pass-through ran
//   engine_flagged              cycles RtAudio flagged as over/underflowed
// TV_BENCH_AUDIO_SECONDS overrides the 60 s of audio per side; TV_BENCH_DEBUG
// lists every cycle above 200 us (to tell a cold first cycle from a stray one).
//
// BM_EngineWithPlots (EnginePlotsBench.cpp, built where the plots are) sets
// the same engine against itself with both live plots drawing. The program
// runs a QApplication, on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise; --benchmark_filter picks one half.

#include "EngineBench.h"
#include "CycleTimeLog.h"
#include "JackPassThrough.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QString>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include <unistd.h>

namespace {

using namespace enginebench;

void waitWithEvents(const std::function<bool()>& done, double timeoutSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// One slice of the plain client: returns the xruns JACK reported meanwhile.
int passThroughSlice(tvtest::JackTestPlayer& voice, double seconds, std::string* error, double* worstMicros)
{
    tvtest::JackPassThrough client(2);
    if (!client.open(error) || !client.connectToSystem(error)
        || !voice.connect(voice.outputPortNames()[0], client.inputPortNames()[0], error))
        return -1;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const int xruns = client.xrunCount();
    *worstMicros = std::max(*worstMicros, double(client.worstCycleNanos()) / 1000.0);
    client.close();
    return xruns;
}

void BM_Engine(benchmark::State& state)
{
    if (!ensureServer(state))
        return;
    const PitchAlgorithm algorithm = algorithmArgument(state.range(0));
    const bool recording = state.range(1) != 0;
    const QString take = QDir::temp().filePath(QStringLiteral("tv-engine-bench-%1.wav").arg(getpid()));
    const double seconds = audioSeconds();
    const size_t sliceCycles = cyclesPerSlice();

    for (auto _ : state) {
        // Declared before the engine, so a run that would not stop never
        // outlives what its callback writes to.
        CycleTimeLog log(sliceCycles * kSlices * 5 / 4 + 64);
        EffectProcessor effects;
        AudioEngine engine;
        setUpEngine(engine, effects, algorithm);

        tvtest::JackTestPlayer voice = makeVoice();
        if (!startVoice(state, voice))
            return;

        std::string error;
        int engineXruns = 0, passXruns = 0, flagged = 0;
        double passWorstMicros = 0;
        double engineSeconds = 0;
        for (int slice = 0; slice < kSlices; ++slice) {
            const int pass = passThroughSlice(voice, seconds / kSlices, &error, &passWorstMicros);
            if (pass < 0) {
                state.SkipWithError(error.c_str());
                return;
            }
            passXruns += pass;

            engine.setCycleTimeLog(&log);
            if (recording)
                engine.setRecordFile(take);
            if (!engine.startAudio()) {
                state.SkipWithError("the engine did not start");
                return;
            }
            connectVoiceToEngine(voice);
            const int before = voice.xrunCount();
            const auto start = std::chrono::steady_clock::now();
            waitWithEvents([&] { return engine.cycleCount() >= sliceCycles; }, seconds + 10);
            engineSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            engineXruns += voice.xrunCount() - before;
            engine.requestStop();
            waitWithEvents([&] { return engine.busyTokensAvailable() == 1; }, 5);
            flagged += engine.xrunCount();
            engine.setCycleTimeLog(nullptr);
        }
        voice.close();
        QFile::remove(take);
        state.SetIterationTime(engineSeconds);

        auto ns = log.cycles();
        if (std::getenv("TV_BENCH_DEBUG")) {
            for (size_t i = 0; i < ns.size(); ++i)
                if (ns[i] > 200000)
                    std::fprintf(stderr, "cycle %zu: %.1f us\n", i, ns[i] / 1000.0);
        }
        if (ns.empty()) {
            state.SkipWithError("no cycles measured");
            return;
        }
        const CycleStats stats = CycleStats::of(std::move(ns));
        state.counters["cycles"] = double(stats.count);
        state.counters["median_us"] = stats.median;
        state.counters["p999_us"] = stats.p999;
        state.counters["p9999_us"] = stats.p9999;
        state.counters["max_us"] = stats.max;
        state.counters["period_us"] = periodMicros();
        state.counters["worst_pct"] = 100.0 * stats.max / periodMicros();
        state.counters["xruns"] = engineXruns;
        state.counters["passthrough_xruns"] = passXruns;
        state.counters["passthrough_max_us"] = passWorstMicros;
        state.counters["engine_flagged"] = flagged;
        state.counters["N"] = engine.blockFrames();
    }
}

} // namespace

BENCHMARK(BM_Engine)
    ->ArgNames({"algorithm", "recording"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    // The plots are real widgets; without a display they draw offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server().stop();
    return 0;
}
