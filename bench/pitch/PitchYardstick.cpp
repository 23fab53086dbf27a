// pitch_yardstick: the C++ half of the pitch-accuracy benchmark.
//
//   pitch_yardstick render --shifter S --pitch V --buffer-size B IN.wav OUT.wav
//       S = time | frequency | soundtouch | rubberband. Renders IN through S
//       fed in blocks of B (the chain: blocks of its N, chosen from B and the
//       rate as the application does) and writes every sample S produced.
//       Prints "shifter=.. block=.. latency_samples=.. cpu_s=..".
//
//   pitch_yardstick cpu [--buffer-size B] [--pitch V] [--repeat K] IN.wav
//       Runs all four shifters over the whole file in one process, each K
//       times, and prints each one's smallest thread CPU time and the ratios
//       time/SoundTouch and frequency/Rubber Band R2.

#include "ThreadCpuClock.h"
#include "WavStream.h"
#include "YardstickShifters.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

struct Arguments {
    std::string mode;
    std::map<std::string, std::string> options;
    std::vector<std::string> files;
};

Arguments parse(int argc, char** argv)
{
    Arguments a;
    if (argc > 1)
        a.mode = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::string word = argv[i];
        if (word.rfind("--", 0) == 0 && i + 1 < argc)
            a.options[word.substr(2)] = argv[++i];
        else
            a.files.push_back(word);
    }
    return a;
}

int option(const Arguments& a, const std::string& name, int fallback)
{
    auto it = a.options.find(name);
    return it == a.options.end() ? fallback : std::atoi(it->second.c_str());
}

bool readMono(const std::string& path, std::vector<float>* samples, int* rate)
{
    WavStream reader;
    if (!reader.openRead(path) || !reader.hasReadHeader()) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    *rate = reader.readFormat().sampleRate;
    std::vector<float> block(4096);
    for (int n; (n = reader.read(block.data(), int(block.size()))) > 0;)
        samples->insert(samples->end(), block.begin(), block.begin() + n);
    return true;
}

// The whole signal through the shifter in its blocks, with one extra second
// of silence so every shifter's latency drains. Returns the thread CPU time.
double run(BlockShifter& shifter, const std::vector<float>& in, int rate, std::vector<float>& out)
{
    const int b = shifter.blockSize();
    std::vector<float> padded(in);
    padded.resize(((in.size() + rate) / b + 1) * b, 0.0f);
    out.clear();
    out.reserve(padded.size() + 65536);
    const double before = threadCpuSeconds();
    for (std::size_t at = 0; at + b <= padded.size(); at += b)
        shifter.process(padded.data() + at, out);
    return threadCpuSeconds() - before;
}

int render(const Arguments& a)
{
    ShifterKind kind;
    if (a.files.size() != 2 || !parseShifterKind(a.options.count("shifter") ? a.options.at("shifter") : "", &kind)) {
        std::fprintf(stderr, "usage: pitch_yardstick render --shifter time|frequency|soundtouch|rubberband "
                             "--pitch V --buffer-size B IN.wav OUT.wav\n");
        return 2;
    }
    std::vector<float> in, out;
    int rate = 0;
    if (!readMono(a.files[0], &in, &rate))
        return 2;
    auto shifter = makeShifter(kind, rate, option(a, "buffer-size", 512), option(a, "pitch", 0));
    const double cpu = run(*shifter, in, rate, out);
    WavStream writer;
    if (!writer.openWrite(a.files[1], rate) || !writer.write(out.data(), int(out.size())) || !writer.closeWrite()) {
        std::fprintf(stderr, "cannot write %s\n", a.files[1].c_str());
        return 2;
    }
    std::printf("shifter=%s block=%d latency_samples=%d cpu_s=%.6f\n", shifter->name().c_str(),
                shifter->blockSize(), shifter->latencySamples(), cpu);
    return 0;
}

int cpu(const Arguments& a)
{
    if (a.files.size() != 1) {
        std::fprintf(stderr, "usage: pitch_yardstick cpu [--buffer-size B] [--pitch V] [--repeat K] IN.wav\n");
        return 2;
    }
    std::vector<float> in, out;
    int rate = 0;
    if (!readMono(a.files[0], &in, &rate))
        return 2;
    const int buffer = option(a, "buffer-size", 1024);
    const int pitch = option(a, "pitch", 100);
    const int repeat = std::max(1, option(a, "repeat", 3));
    const ShifterKind kinds[] = { ShifterKind::ChainTime, ShifterKind::SoundTouch, ShifterKind::ChainFrequency,
                                  ShifterKind::RubberBandR2 };
    std::map<ShifterKind, double> best;
    // Interleaved rounds, so a burst of load on the shared machine hits every
    // shifter alike rather than one of them.
    for (int round = 0; round < repeat; ++round) {
        for (ShifterKind kind : kinds) {
            auto shifter = makeShifter(kind, rate, buffer, pitch);
            const double seconds = run(*shifter, in, rate, out);
            auto it = best.find(kind);
            if (it == best.end() || seconds < it->second)
                best[kind] = seconds;
        }
    }
    const double audio = double(in.size()) / rate;
    std::printf("audio_s=%.1f rate=%d buffer=%d pitch=%d repeat=%d\n", audio, rate, buffer, pitch, repeat);
    for (ShifterKind kind : kinds) {
        auto shifter = makeShifter(kind, rate, buffer, pitch);
        std::printf("%-14s block=%-5d latency_samples=%-6d cpu_s=%.4f cpu_per_audio=%.3f%%\n",
                    shifter->name().c_str(), shifter->blockSize(), shifter->latencySamples(), best[kind],
                    100.0 * best[kind] / audio);
    }
    std::printf("ratio time/soundtouch=%.3f frequency/rubberband-r2=%.3f\n",
                best[ShifterKind::ChainTime] / best[ShifterKind::SoundTouch],
                best[ShifterKind::ChainFrequency] / best[ShifterKind::RubberBandR2]);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const Arguments a = parse(argc, argv);
    if (a.mode == "render")
        return render(a);
    if (a.mode == "cpu")
        return cpu(a);
    std::fprintf(stderr, "usage: pitch_yardstick render|cpu ... (see the comment at the top of PitchYardstick.cpp)\n");
    return 2;
}
