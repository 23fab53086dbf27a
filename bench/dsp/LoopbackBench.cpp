// What the loopback measurement costs on the GUI thread once the stream has
// closed: finding one try's sweep in its recording (three per measurement),
// at each rate the application runs. The recording is the sweep 1061 frames
// late with a little noise, as a cable loop gives it.

#include "LoopbackAnalysis.h"
#include "ProbeSignal.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

void findEcho(benchmark::State& state)
{
    const int rate = int(state.range(0));
    const std::vector<float> probe = makeProbeSweep(rate, 0.25, 0.1f);
    const LoopbackAnalysis analysis(probe, rate / 2, rate);
    std::vector<float> recorded(size_t(analysis.windowFrames()), 0.0f);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-0.01f, 0.01f);
    for (float& v : recorded)
        v = noise(random);
    for (size_t n = 0; n < probe.size(); ++n)
        recorded[1061 + n] += probe[n];
    for (auto _ : state) {
        const LoopbackAnalysis::Echo echo = analysis.findEcho(recorded.data());
        benchmark::DoNotOptimize(echo.lagFrames);
    }
    state.counters["window_frames"] = analysis.windowFrames();
}

} // namespace

BENCHMARK(findEcho)->Arg(11025)->Arg(22050)->Arg(32000)->Arg(44100)->Arg(48000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
