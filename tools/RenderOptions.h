#pragma once

#include "PitchAlgorithm.h"

#include <string>
#include <vector>

// What one run of tonvera-render is asked to do. The values are the live
// controls' values, so a file rendered with them sounds like the feedback a
// user hears with the same settings.
struct RenderOptions {
    std::string input;
    std::string output;
    int delayMs = 40;       // 40 .. 200
    int pitch = 0;          // -100 .. 100
    int volume = 100;       // 0 .. 100
    PitchAlgorithm algorithm = PitchAlgorithm::TimeDomain;
    bool bypass = false;
    bool compensated = false;  // the output's delay against the input is delayMs exactly
    int bufferSize = 512;   // 128, 256, 512 or 1024
};

struct ParsedArguments {
    RenderOptions options;
    bool help = false;
    std::string error;  // empty when the arguments are usable
};

// args excludes the program name. "--opt V" and "--opt=V" are both accepted;
// "--" ends the options so file names may start with a dash.
ParsedArguments parseRenderArguments(const std::vector<std::string>& args);

std::string renderUsage();

// "time" or "frequency".
const char* algorithmName(PitchAlgorithm algorithm);
