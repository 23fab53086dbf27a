// Throughput of tonvera-render's work on a file: read, chain, gain and write,
// the same calls the command makes, without the process start.
//
// Counters, per second of audio: cpu_s_per_audio_s is the thread's CPU time
// for the whole render (a fraction of one core), realtime_x its inverse, and
// chain_cpu_s_per_audio_s the part spent in the effect chain alone (what the
// summary line reports as chain_cpu_s).

#include "RenderJob.h"
#include "WavStream.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSeconds = 10.0;

// A voiced, speech-like test signal: a harmonic series whose fundamental
// glides between 100 and 220 Hz, shaped by a vowel-like resonance and a
// syllable-rate envelope, over a bed of breath noise.
std::vector<float> voiceLike(int rate, double seconds)
{
    std::vector<float> x(std::size_t(seconds * rate));
    std::mt19937 gen(2024u);
    std::normal_distribution<double> breath(0.0, 0.01);
    double phase = 0.0;
    for (std::size_t n = 0; n < x.size(); ++n) {
        const double t = double(n) / rate;
        const double f0 = 160.0 + 60.0 * std::sin(2.0 * kPi * 0.4 * t);
        phase += 2.0 * kPi * f0 / rate;
        double v = 0.0;
        for (int h = 1; f0 * h < 0.45 * rate && h <= 30; ++h) {
            const double f = f0 * h;
            const double resonance = 1.0 / (1.0 + std::pow((f - 600.0) / 300.0, 2)) + 0.1;
            v += resonance * std::sin(h * phase) / h;
        }
        const double envelope = 0.6 + 0.4 * std::sin(2.0 * kPi * 3.5 * t);
        x[n] = float(0.25 * envelope * v + breath(gen));
    }
    return x;
}

class BenchFolder {
public:
    BenchFolder()
        : path_(std::filesystem::temp_directory_path() / ("tv-render-bench-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(path_);
    }
    ~BenchFolder() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

const std::string& inputFile(const BenchFolder& folder, int rate)
{
    static std::string path;
    path = folder.file("voice-" + std::to_string(rate) + ".wav");
    if (!std::filesystem::exists(path)) {
        std::vector<float> signal = voiceLike(rate, kSeconds);
        WavStream wav;
        wav.openWrite(path, rate);
        wav.write(signal.data(), int(signal.size()));
        wav.closeWrite();
    }
    return path;
}

void renderThroughput(benchmark::State& state)
{
    static BenchFolder folder;
    const int rate = int(state.range(0));
    RenderOptions options;
    options.input = inputFile(folder, rate);
    options.output = folder.file("out.wav");
    options.bufferSize = int(state.range(1));
    options.algorithm = state.range(2) == 1 ? PitchAlgorithm::FrequencyDomain : PitchAlgorithm::TimeDomain;
    options.bypass = state.range(3) != 0;
    options.pitch = 50;
    options.delayMs = 120;
    options.volume = 80;

    double chainSeconds = 0.0;
    double audioSeconds = 0.0;
    for (auto _ : state) {
        const RenderOutcome outcome = renderFile(options);
        if (!outcome.ok) {
            state.SkipWithError(outcome.error.c_str());
            return;
        }
        chainSeconds += outcome.summary.chainCpuSeconds;
        audioSeconds = outcome.summary.audioSeconds();
    }
    using benchmark::Counter;
    state.counters["cpu_s_per_audio_s"] =
        Counter(audioSeconds, Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["realtime_x"] = Counter(audioSeconds, Counter::kIsIterationInvariantRate);
    state.counters["chain_cpu_s_per_audio_s"] =
        chainSeconds / (audioSeconds * double(state.iterations()));
}

// rate, buffer size, algorithm (0 time, 1 frequency), bypass
BENCHMARK(renderThroughput)
    ->ArgNames({"rate", "buffer", "algorithm", "bypass"})
    ->Args({44100, 1024, 0, 0})
    ->Args({44100, 1024, 1, 0})
    ->Args({44100, 1024, 0, 1})
    ->Args({22050, 512, 0, 0})
    ->Args({22050, 512, 1, 0})
    ->Args({11025, 256, 0, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
