#pragma once

#include "RenderOptions.h"

#include <atomic>
#include <functional>
#include <string>

// What a finished render reports, one key=value pair per field.
struct RenderSummary {
    int rate = 0;
    int block = 0;              // N
    PitchAlgorithm algorithm = PitchAlgorithm::TimeDomain;
    int delaySamples = 0;
    int latencySamples = 0;     // the shifter's lag; 0 with bypass
    long long frames = 0;       // written
    double chainCpuSeconds = 0.0;

    double audioSeconds() const { return rate > 0 ? double(frames) / rate : 0.0; }
    // Audio seconds per chain CPU second.
    double realtimeFactor() const;
    std::string line() const;
};

struct RenderOutcome {
    bool ok = false;
    std::string error;  // one line, set when !ok
    RenderSummary summary;
};

// Renders options.input into options.output through the live chain
// (EffectProcessor), times the volume, as a 16-bit mono WAV file.
//
// The output is written to a temporary file beside it and renamed into place
// only when complete, so a failure or a cancel leaves no output file and never
// harms an existing one; the input is only ever opened for reading.
// cancel, when given, is polled between blocks (a signal handler may set it).
// temporaryFile, when given, is told the temporary output's name before the
// file is created and "" once it has been removed or renamed into place.
// The input must be a regular file: anything else is refused before it is
// opened.
using TemporaryFileWatcher = std::function<void(const std::string& path)>;
RenderOutcome renderFile(const RenderOptions& options, const std::atomic<bool>* cancel = nullptr,
                         const TemporaryFileWatcher& temporaryFile = {});
