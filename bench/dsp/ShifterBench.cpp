// Cost of each pitch shifter's process() on a voiced, speech-like signal.
// Counters: cpu_s_per_audio_s is CPU seconds per second of audio (a fraction
// of one core), core_pct the same in percent, realtime_x its inverse (audio
// seconds per CPU second). Targets at 44100 Hz, N 1024: time domain under
// 0.3 % of a core, phase vocoder under 1.5 %.

#include "FreqPitchShifter.h"
#include "TimePitchShifter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

// A vowel-like voice: 25 harmonics under a fixed two-formant envelope, a
// pitch gliding 95 -> 240 -> 95 Hz over three seconds, a slow syllable-rate
// amplitude wobble, and breath noise.
std::vector<float> speechLike(int sampleRate, double seconds)
{
    const int length = int(seconds * sampleRate);
    std::vector<float> x(length);
    std::mt19937 generator(4242u);
    std::normal_distribution<double> breath(0.0, 0.015);
    double phase = 0.0;
    for (int n = 0; n < length; ++n) {
        const double t = double(n) / sampleRate;
        const double cycle = std::fmod(t, 3.0) / 3.0;
        const double f0 = 95.0 + 145.0 * (cycle < 0.5 ? 2.0 * cycle : 2.0 - 2.0 * cycle);
        phase += 2.0 * kPi * f0 / sampleRate;
        double v = 0.0;
        for (int h = 1; h <= 25; ++h) {
            const double f = f0 * h;
            if (f >= 0.45 * sampleRate)
                break;
            const double formants = 1.0 / (1.0 + std::pow((f - 700.0) / 250.0, 2))
                + 0.5 / (1.0 + std::pow((f - 1200.0) / 300.0, 2)) + 0.05;
            v += formants * std::sin(h * phase) / std::sqrt(double(h));
        }
        const double syllables = 0.75 + 0.25 * std::sin(2.0 * kPi * 4.0 * t);
        x[n] = float(0.12 * syllables * v + breath(generator));
    }
    return x;
}

template <typename Shifter>
void processBlocks(benchmark::State& state)
{
    const int sampleRate = int(state.range(0));
    const int N = int(state.range(1));
    const auto signal = speechLike(sampleRate, 6.0);
    const int blocks = int(signal.size()) / N;
    Shifter shifter;
    shifter.init(N, sampleRate);
    auto input = signal; // process() takes a writable input
    std::vector<float> output(N);
    int at = 0;
    for (auto _ : state) {
        shifter.process(input.data() + size_t(at) * N, output.data(), 1.41f);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
        at = (at + 1) % blocks;
    }
    const double audioSecondsPerBlock = double(N) / sampleRate;
    state.counters["cpu_s_per_audio_s"] = benchmark::Counter(
        audioSecondsPerBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["core_pct"] = benchmark::Counter(
        audioSecondsPerBlock / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["realtime_x"] =
        benchmark::Counter(audioSecondsPerBlock, benchmark::Counter::kIsIterationInvariantRate);
}

void rates(benchmark::internal::Benchmark* b)
{
    b->ArgNames({ "rate", "N" });
    // The block sizes the chain picks; at 44100 and 48000 Hz the phase
    // vocoder also runs 256-sample blocks (128-frame buffers).
    b->Args({ 11025, 256 })->Args({ 22050, 512 })->Args({ 44100, 1024 })->Args({ 44100, 256 });
    b->Args({ 48000, 1024 })->Args({ 48000, 256 });
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK_TEMPLATE(processBlocks, TimePitchShifter)->Apply(rates);
BENCHMARK_TEMPLATE(processBlocks, FreqPitchShifter)->Apply(rates);

} // namespace

BENCHMARK_MAIN();
