/*
 * Turns command-line words into render options, or into one error message, in a single pass from
 * left to right. Words that are not options are collected as file names and counted at the end;
 * options with a value go through applyValue, which picks the allowed range and the field to
 * write. The value readers return an empty string for success and leave their target untouched on
 * failure. Parsing stops at the first error or help request. A repeated option takes its last
 * value.
 */
#include "RenderOptions.h"

#include <charconv>

namespace {

// Accepts the text only when it is a number to its last character: 12ms stops early, +5 and a
// leading space are refused by from_chars, and a value too large for int sets ec.
bool parseInt(const std::string& text, int* value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Reads an integer option into *target when it lies in lo .. hi.
std::string takeRangedInt(const std::string& name, const std::string& text, int lo, int hi, int* target)
{
    int value = 0;
    if (!parseInt(text, &value) || value < lo || value > hi)
        return name + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi)
               + " (got '" + text + "')";
    *target = value;
    return {};
}

// Compares with algorithmName, so the spelling read here is the one the summary line prints. Case
// matters: Time is refused.
std::string takeAlgorithm(const std::string& text, PitchAlgorithm* target)
{
    if (text == algorithmName(PitchAlgorithm::TimeDomain))
        *target = PitchAlgorithm::TimeDomain;
    else if (text == algorithmName(PitchAlgorithm::FrequencyDomain))
        *target = PitchAlgorithm::FrequencyDomain;
    else
        return "--algorithm must be time or frequency (got '" + text + "')";
    return {};
}

std::string takeBufferSize(const std::string& text, int* target)
{
    int value = 0;
    if (!parseInt(text, &value) || (value != 128 && value != 256 && value != 512 && value != 1024))
        return "--buffer-size must be 128, 256, 512 or 1024 (got '" + text + "')";
    *target = value;
    return {};
}

// Names listed here need a branch in applyValue, whose last line takes whatever is left as
// --buffer-size.
bool takesValue(const std::string& name)
{
    return name == "--delay" || name == "--pitch" || name == "--volume" || name == "--algorithm"
           || name == "--buffer-size";
}

std::string applyValue(const std::string& name, const std::string& value, RenderOptions* o)
{
    if (name == "--delay")
        return takeRangedInt(name, value, 40, 200, &o->delayMs);
    if (name == "--pitch")
        return takeRangedInt(name, value, -100, 100, &o->pitch);
    if (name == "--volume")
        return takeRangedInt(name, value, 0, 100, &o->volume);
    if (name == "--algorithm")
        return takeAlgorithm(value, &o->algorithm);
    return takeBufferSize(value, &o->bufferSize);
}

}  // namespace

ParsedArguments parseRenderArguments(const std::vector<std::string>& args)
{
    ParsedArguments result;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty word and a lone - count as files. After -- so does -in.wav, which would
        // otherwise be read as an option.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            // Returns with no error and without looking at the words that follow. The file names
            // stay unset, so the caller has to check help before using the options.
            result.help = true;
            return result;
        }
        if (arg == "--bypass") {
            result.options.bypass = true;
            continue;
        }
        if (arg == "--compensated") {
            result.options.compensated = true;
            continue;
        }
        const std::size_t eq = arg.find('=');
        // Without an equals sign eq is npos and substr returns the whole word. --pitch=-20 splits
        // into --pitch and -20; --bypass=1 ends as an unknown option, since flags are matched
        // whole above.
        const std::string name = arg.substr(0, eq);
        if (!takesValue(name)) {
            result.error = "unknown option " + name + " (see --help)";
            return result;
        }
        std::string value;
        if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // The next word is taken whatever it starts with, so --pitch -20 works; advancing i
            // keeps it from being read again as an argument.
            value = args[++i];
        } else {
            result.error = name + " needs a value (see --help)";
            return result;
        }
        result.error = applyValue(name, value, &result.options);
        if (!result.error.empty())
            return result;
    }
    if (files.size() != 2) {
        result.error = "expected an input file and an output file (see --help)";
        return result;
    }
    result.options.input = files[0];
    result.options.output = files[1];
    return result;
}

// A value outside the enum also ends at time. The strings are literals, so the returned pointer
// stays valid.
const char* algorithmName(PitchAlgorithm algorithm)
{
    switch (algorithm) {
    case PitchAlgorithm::TimeDomain:
        break;
    case PitchAlgorithm::FrequencyDomain:
        return "frequency";
    }
    return "time";
}

// The ranges and rates are written out by hand: a change in applyValue or in the renderer's rate
// limits has to be made here too.
std::string renderUsage()
{
    return "Usage: tonvera-render [options] INPUT.wav OUTPUT.wav\n"
           "\n"
           "Renders channel 0 of INPUT.wav through the Tonvera Pro feedback chain (delay,\n"
           "pitch shift, volume) and writes a 16-bit mono WAV file at the input's rate.\n"
           "\n"
           "Options:\n"
           "  --delay MS            delay, 40 to 200 ms (default 40; 40 adds no delay)\n"
           "  --pitch V             pitch change, -100 (octave down) to 100 (octave up), default 0\n"
           "  --volume V            volume, 0 to 100 (default 100)\n"
           "  --algorithm NAME      time or frequency (default time)\n"
           "  --bypass              no pitch change: delay and volume only\n"
           "  --compensated         the delay counts the chain's own latency: the output\n"
           "                        lags the input by exactly --delay (which must then be at\n"
           "                        least that latency)\n"
           "  --buffer-size N       128, 256, 512 or 1024 (default 512); the block size\n"
           "                        follows from it and the input's rate as in the application\n"
           "  --help                show this text\n"
           "\n"
           "Input: PCM WAV, 8, 16, 24 or 32 bits, 1 or 2 channels, 8000 to 48000 Hz.\n"
           "The output starts with the chain's latency (one block in the time domain, one\n"
           "analysis frame of 43-48 ms in the frequency domain, none with --bypass) plus\n"
           "the delay, and has the input's length rounded up to whole blocks.\n"
           "\n"
           "On success one line of key=value pairs goes to standard output:\n"
           "  rate block algorithm delay_samples latency_samples frames chain_cpu_s realtime_factor\n"
           "On any error a message goes to standard error, the exit status is 2 and no\n"
           "output file is left behind; the input is never changed.\n";
}
