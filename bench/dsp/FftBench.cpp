// Cost of one transform at each size the program runs:
//   complex float, 256 .. 2048 points: the phase vocoder, a forward and an
//     inverse per frame (frames of 256 at 8000 Hz up to 2048 at 44100/48000);
//   odd real float, 512 points: the display spectrum, once per 40 ms plot;
//   odd real double, 128 .. 1024 points: the pitch toolkit's segment
//     spectrum and cepstrum;
//   complex double, 16384 .. 65536 points: the loopback correlation (two
//     forwards and an inverse per try).
// Counter per_point: the time of one transform over its point count.

#include "Fft.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

namespace {

template <typename Sample>
struct Signal {
    std::vector<Sample> re, im;

    explicit Signal(int points) : re(size_t(points)), im(size_t(points))
    {
        std::mt19937 generator(5u);
        std::uniform_real_distribution<double> uniform(-1.0, 1.0);
        for (size_t n = 0; n < re.size(); ++n) {
            re[n] = Sample(uniform(generator));
            im[n] = Sample(uniform(generator));
        }
    }
};

// Each iteration starts again from the same input (a copy of 2 x points
// values, a few percent of the transform's time), so the values neither
// grow towards overflow nor run into denormals.
template <typename Sample>
void runTransforms(benchmark::State& state, std::initializer_list<void (Fft<Sample>::*)(Sample*, Sample*) const> transforms)
{
    const int points = int(state.range(0));
    const Fft<Sample> fft(points);
    const Signal<Sample> input(points);
    Signal<Sample> work(points);
    for (auto _ : state) {
        work.re = input.re;
        work.im = input.im;
        for (auto transform : transforms)
            (fft.*transform)(work.re.data(), work.im.data());
        benchmark::DoNotOptimize(work.re.data());
        benchmark::ClobberMemory();
    }
    const double transformsRun = double(state.iterations()) * double(transforms.size());
    state.SetItemsProcessed(int64_t(transformsRun));
    // Seconds per point of one transform.
    state.counters["per_point"] = benchmark::Counter(transformsRun * points,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename Sample>
void complexForwardAndInverse(benchmark::State& state)
{
    runTransforms<Sample>(state, { &Fft<Sample>::forward, &Fft<Sample>::inverse });
}

template <typename Sample>
void oddRealForwardAndInverse(benchmark::State& state)
{
    runTransforms<Sample>(state, { &Fft<Sample>::forwardRealOdd, &Fft<Sample>::inverseRealOdd });
}

void oddRealForwardFloat(benchmark::State& state)
{
    runTransforms<float>(state, { &Fft<float>::forwardRealOdd });
}

} // namespace

BENCHMARK_TEMPLATE(complexForwardAndInverse, float)->RangeMultiplier(2)->Range(256, 2048);
BENCHMARK(oddRealForwardFloat)->Arg(512);
BENCHMARK_TEMPLATE(oddRealForwardAndInverse, double)->RangeMultiplier(2)->Range(128, 1024);
BENCHMARK_TEMPLATE(complexForwardAndInverse, double)->RangeMultiplier(2)->Range(16384, 65536)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
