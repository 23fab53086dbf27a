// How much of each audio cycle the engine's callback takes, and whether it
// costs xruns, on a JACK dummy server at 44100 Hz with 128-frame periods.
//
// One server for the whole program. In turn, for the same length of audio:
//   PassThrough    - a plain client of ours that copies its input to playback,
//                    fed by the same voice client: the xruns the machine's
//                    scheduler alone causes with this many clients;
//   Engine/time    - the engine, time-domain shifter (N 1024), pitch +100;
//   Engine/freq    - the engine, frequency-domain shifter (N 256), pitch -100.
// The engine is fed a looping voiced tone (140 Hz), with a 200 ms delay. Counters:
//   median_us, p999_us, max_us  CPU time of one callback cycle
//   period_us                   the length of one cycle
//   worst_pct                   max_us as a share of the period (target < 25)
//   xruns                       xruns JACK reported during the phase
//   engine_flagged              cycles RtAudio flagged as over/underflowed
// TV_BENCH_AUDIO_SECONDS overrides the 60 s of audio per phase.

#include "AudioOperations.h"
#include "CycleTimeLog.h"
#include "EffectProcessor.h"
#include "JackPassThrough.h"
#include "JackTestPlayer.h"
#include "JackTestServer.h"
#include "SignalAnalysis.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace {

constexpr int kRate = 44100;
constexpr int kPeriod = 128;

double audioSeconds()
{
    const char* s = std::getenv("TV_BENCH_AUDIO_SECONDS");
    const double v = s ? std::atof(s) : 60.0;
    return v > 0 ? v : 60.0;
}

tvtest::JackTestServer& server()
{
    static tvtest::JackTestServer instance({kRate, kPeriod, 2, 2, 10000});
    return instance;
}

bool ensureServer(benchmark::State& state)
{
    std::string error;
    if (server().running() || server().start(&error))
        return true;
    state.SkipWithError(("no JACK server: " + error).c_str());
    return false;
}

void waitWithEvents(const std::function<bool()>& done, double timeoutSeconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

double periodMicros()
{
    return kPeriod * 1e6 / kRate;
}

void BM_PassThrough(benchmark::State& state)
{
    if (!ensureServer(state))
        return;
    for (auto _ : state) {
        tvtest::JackPassThrough client(2);
        // The same voice client as in the engine's phases, so the graph has
        // as many clients to schedule.
        tvtest::JackTestPlayer voice(tvtest::harmonicTone(kRate, 140.0, 2.0, 20, 0.5f), true);
        std::string error;
        if (!client.open(&error) || !client.connectToSystem(&error) || !voice.open(&error)
            || !voice.connect(voice.outputPortNames()[0], client.inputPortNames()[0], &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        voice.play();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(audioSeconds()));
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        state.counters["xruns"] = client.xrunCount();
        state.counters["period_us"] = periodMicros();
        voice.close();
        client.close();
    }
}

void BM_Engine(benchmark::State& state)
{
    if (!ensureServer(state))
        return;
    const int algorithm = int(state.range(0));
    const double seconds = audioSeconds();
    const size_t cycles = size_t(seconds * kRate / kPeriod);

    for (auto _ : state) {
        EffectProcessor effects;
        effects.setAlgorithm(algorithm);
        effects.setDelayRange(40.0f, 200.0f);
        effects.setDelay(200.0f);
        effects.setPitch(algorithm == EffectProcessor::kTimeDomain ? 100 : -100);
        AudioOperations engine;
        engine.setEffectProcessor(&effects);
        engine.setTargetGain(0.8f);
        auto& c = engine.config;
        c.apiNumber = AudioApi::kJack;
        c.inputDeviceId = c.outputDeviceId = 0;
        c.inputChannels = 1;
        c.outputChannels = 2;
        c.sampleRate = kRate;
        c.bufferSize = kPeriod;
        c.numberOfBuffers = 2;
        CycleTimeLog log(cycles + cycles / 4 + 64);
        engine.setCycleTimeLog(&log);

        // A steady voiced tone, looping, into the engine's input;
        // the player also counts the server's xruns during the phase.
        auto tone = tvtest::harmonicTone(kRate, 140.0, 2.0, 20, 0.5f);
        tvtest::JackTestPlayer voice(tone, true);
        std::string error;
        if (!voice.open(&error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        if (!engine.startAudio()) {
            state.SkipWithError("the engine did not start");
            return;
        }
        for (const auto& port : voice.findPorts("^RtApiJack[^:]*:inport 0$"))
            voice.connect(voice.outputPortNames()[0], port);
        voice.play();
        const int xrunsBefore = voice.xrunCount();

        const auto start = std::chrono::steady_clock::now();
        waitWithEvents([&] { return engine.cycleCount() >= cycles; }, seconds * 2 + 10);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int xruns = voice.xrunCount() - xrunsBefore;
        engine.requestStop();
        waitWithEvents([&] { return engine.busyTokensAvailable() == 1; }, 5);
        engine.setCycleTimeLog(nullptr);
        voice.close();
        state.SetIterationTime(elapsed);

        auto ns = log.cycles();
        if (ns.empty()) {
            state.SkipWithError("no cycles measured");
            return;
        }
        std::sort(ns.begin(), ns.end());
        const auto at = [&](double q) { return double(ns[std::min(ns.size() - 1, size_t(q * double(ns.size())))]) / 1000.0; };
        state.counters["cycles"] = double(ns.size());
        state.counters["median_us"] = at(0.5);
        state.counters["p999_us"] = at(0.999);
        state.counters["max_us"] = double(ns.back()) / 1000.0;
        state.counters["period_us"] = periodMicros();
        state.counters["worst_pct"] = 100.0 * (double(ns.back()) / 1000.0) / periodMicros();
        state.counters["xruns"] = xruns;
        state.counters["engine_flagged"] = engine.xrunCount();
        state.counters["N"] = engine.blockFrames();
    }
}

} // namespace

BENCHMARK(BM_PassThrough)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Engine)
    ->ArgName("algorithm")
    ->Arg(EffectProcessor::kTimeDomain)
    ->Arg(EffectProcessor::kFrequencyDomain)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server().stop();
    return 0;
}
