#pragma once
// What the engine benchmarks share: one JACK dummy server for the whole
// program (44100 Hz, 128-frame periods), the engine set up as in a listener's
// session, the looping voice that feeds it, and the statistics of a run's
// cycle times.
//
// Threads: everything here is for the benchmark's main (GUI) thread.

#include "AudioEngine.h"
#include "EffectProcessor.h"
#include "JackTestPlayer.h"
#include "JackTestServer.h"
#include "SignalAnalysis.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace enginebench {

constexpr int kRate = 44100;
constexpr int kPeriod = 128;
// Slices per side: both sides of a comparison take turns this many times.
constexpr int kSlices = 6;

// Seconds of audio per side of a comparison (TV_BENCH_AUDIO_SECONDS, else 60).
inline double audioSeconds()
{
    const char* s = std::getenv("TV_BENCH_AUDIO_SECONDS");
    const double v = s ? std::atof(s) : 60.0;
    return v > 0 ? v : 60.0;
}

inline double periodMicros()
{
    return kPeriod * 1e6 / kRate;
}

// Callback cycles in one slice of a side.
inline std::size_t cyclesPerSlice()
{
    return std::size_t(audioSeconds() / kSlices * kRate / kPeriod);
}

inline tvtest::JackTestServer& server()
{
    static tvtest::JackTestServer instance({kRate, kPeriod, 2, 2, 10000});
    return instance;
}

inline bool ensureServer(benchmark::State& state)
{
    std::string error;
    if (server().running() || server().start(&error))
        return true;
    state.SkipWithError(("no JACK server: " + error).c_str());
    return false;
}

// A benchmark's arguments are numbers: 0 names the time domain, 1 the
// frequency domain.
inline PitchAlgorithm algorithmArgument(std::int64_t argument)
{
    return argument == 1 ? PitchAlgorithm::FrequencyDomain : PitchAlgorithm::TimeDomain;
}

// Live feedback with a 200 ms delay and a shift of a semitone, the chain's
// heaviest steady work: up for the time-domain shifter, down for the
// frequency-domain one.
inline void setUpEngine(AudioEngine& engine, EffectProcessor& effects, PitchAlgorithm algorithm)
{
    effects.setAlgorithm(algorithm);
    effects.setDelayRange(40.0f, 200.0f);
    effects.setDelay(200.0f);
    effects.setPitch(algorithm == PitchAlgorithm::TimeDomain ? 100 : -100);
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
}

// A voiced tone (140 Hz, 20 harmonics) on a loop, for the engine's input.
inline tvtest::JackTestPlayer makeVoice()
{
    return tvtest::JackTestPlayer(tvtest::harmonicTone(kRate, 140.0, 2.0, 20, 0.5f), true);
}

// Joins the voice to the server and starts it; false, with the benchmark
// skipped, when it cannot join.
inline bool startVoice(benchmark::State& state, tvtest::JackTestPlayer& voice)
{
    std::string error;
    if (!voice.open(&error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    voice.play();
    return true;
}

// Every stream the engine opens has ports of its own.
inline void connectVoiceToEngine(tvtest::JackTestPlayer& voice)
{
    for (const auto& port : voice.findPorts("^RtApiJack[^:]*:inport 0$"))
        voice.connect(voice.outputPortNames()[0], port);
}

// Order statistics of cycle times, in microseconds. A quantile q is the
// cycle at index floor(q * count) of the sorted times: with ~20,000 cycles
// p99.9 is about the 21st-worst cycle and p99.99 the 3rd-worst.
struct CycleStats {
    std::size_t count = 0;
    double median = 0, p999 = 0, p9999 = 0, max = 0;

    static CycleStats of(std::vector<std::uint64_t> ns)
    {
        CycleStats stats;
        if (ns.empty())
            return stats;
        std::sort(ns.begin(), ns.end());
        const auto at = [&](double q) {
            return double(ns[std::min(ns.size() - 1, std::size_t(q * double(ns.size())))]) / 1000.0;
        };
        stats.count = ns.size();
        stats.median = at(0.5);
        stats.p999 = at(0.999);
        stats.p9999 = at(0.9999);
        stats.max = double(ns.back()) / 1000.0;
        return stats;
    }
};

} // namespace enginebench
