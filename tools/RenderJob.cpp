/*
 * Turns one WAV file into another by pulling fixed-size blocks through an EffectProcessor, scaling
 * them by the volume and timing the processing. Names are checked first, then the input is opened
 * for its sample rate, which the chain is given before its block size and latency are read. Output
 * goes to a temporary file whose owner deletes it on an early return; closing and renaming come
 * last. Errors travel as text: an empty string from checkPaths means success, and failure() wraps
 * a message into the outcome.
 */
#include "RenderJob.h"

#include "EffectProcessor.h"
#include "ThreadCpuClock.h"
#include "WavStream.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kMinRate = 8000;
constexpr int kMaxRate = 48000;

std::string quoted(const std::string& path) { return "'" + path + "'"; }

// Leaves ok false and the summary at its defaults, so figures gathered before an error are
// dropped.
RenderOutcome failure(std::string message)
{
    RenderOutcome outcome;
    outcome.error = std::move(message);
    return outcome;
}

// Checks the input and output names before anything is opened.
std::string checkPaths(const RenderOptions& o)
{
    std::error_code ec;
    const fs::file_status in = fs::status(o.input, ec);
    if (!fs::exists(in))
        return "input " + quoted(o.input) + " does not exist";
    if (fs::is_directory(in))
        return "input " + quoted(o.input) + " is a folder, not a file";
    // Opening a FIFO would wait for a writer, for ever if none comes.
    if (!fs::is_regular_file(in))
        return "input " + quoted(o.input) + " is not a regular file (a FIFO, device or socket); only files are rendered";
    const fs::file_status out = fs::status(o.output, ec);
    // equivalent compares the files themselves, so another spelling of the input's path is caught
    // too; the final rename would otherwise replace the input.
    if (fs::exists(out) && fs::equivalent(o.input, o.output, ec))
        return "output " + quoted(o.output) + " names the input file; choose another output name";
    if (fs::is_directory(out))
        return "output " + quoted(o.output) + " is a folder; give a file name";
    return {};
}

std::string describeReadError(const WavStream& wav, const std::string& path)
{
    const WavFormat& f = wav.readFormat();
    switch (wav.readError()) {
    case WavStream::ReadError::CannotOpen:
        return "cannot read input " + quoted(path) + ": " + std::strerror(wav.readSystemError());
    case WavStream::ReadError::NotAFile:
        return "input " + quoted(path) + " is not a regular file; only files are rendered";
    case WavStream::ReadError::NotWave:
        return "input " + quoted(path) + " is not a WAV file";
    case WavStream::ReadError::UnsupportedFormat: {
        std::string format = "format tag " + std::to_string(f.formatTag);
        if (f.formatTag == WavFormat::kExtensibleTag)
            format += f.subFormat >= 0 ? " with sub-format " + std::to_string(f.subFormat)
                                       : std::string(" with an unknown sub-format");
        return "input " + quoted(path) + " has " + format + "; only integer PCM WAV files are read";
    }
    case WavStream::ReadError::UnsupportedChannels:
        return "input " + quoted(path) + " has " + std::to_string(f.channels)
               + " channels; only 1 or 2 are read";
    case WavStream::ReadError::UnsupportedSampleWidth:
        return "input " + quoted(path) + " has " + std::to_string(f.bitsPerSample)
               + "-bit samples; only 8, 16, 24 or 32 bits are read";
    case WavStream::ReadError::None:
        break;
    }
    return "cannot read input " + quoted(path);
}

// A name beside the output that ends in ".wav", so the writer gives it a header.
std::string temporaryNameFor(const std::string& output)
{
    const fs::path target(output);
    fs::path folder = target.parent_path();
    for (int attempt = 0;; ++attempt) {
        // For out/a.wav and process 4321 the first try is out/.a.wav.part-4321-0.wav. Staying in
        // the target's folder lets the final rename be a plain change of name; a taken name raises
        // the attempt number.
        const std::string name = "." + target.filename().string() + ".part-" + std::to_string(getpid()) + "-"
                                 + std::to_string(attempt) + ".wav";
        const fs::path candidate = folder / name;
        std::error_code ec;
        // An error here counts as not existing, which ends the loop and leaves the problem to
        // openWrite.
        if (!fs::exists(candidate, ec))
            return candidate.string();
    }
}

void configureChain(EffectProcessor& fx, const RenderOptions& o, int rate)
{
    // The latency read below depends on block size and algorithm, so the chain is set up before it
    // is asked.
    fx.setRequestedBlockSize(o.bufferSize);
    fx.setSampleRate(rate);
    fx.setAlgorithm(o.algorithm);
    fx.setPitch(o.pitch);
    fx.setDelay(static_cast<float>(o.delayMs));
    // Offline there are no devices and no block wait: the shifter is the
    // chain's only latency.
    if (o.compensated)
        fx.setCompensation(true, o.bypass ? 0 : fx.latencySamples());
    fx.setPassThrough(false);
    fx.reset();
}

// Owns the temporary output until it is renamed into place. The watcher
// hears the name before the file can exist and "" once it is gone or kept.
class TemporaryOutput {
public:
    TemporaryOutput(std::string path, const TemporaryFileWatcher& watcher) : path_(std::move(path)), watcher_(watcher)
    {
        if (watcher_)
            watcher_(path_);
    }
    ~TemporaryOutput()
    {
        // Closed by hand because members are destroyed only after this body, and Windows generally
        // refuses to delete an open file. The watcher hears the empty name last, so the file stays
        // watched until the removal has been tried.
        writer.closeWrite();
        if (!kept_) {
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
        if (watcher_)
            watcher_(std::string());
    }
    const std::string& path() const { return path_; }
    void keep() { kept_ = true; }

    WavStream writer;

private:
    std::string path_;
    const TemporaryFileWatcher& watcher_;
    bool kept_ = false;
};

std::string cannotWrite(const std::string& output, int error)
{
    return "cannot write output " + quoted(output) + ": " + std::strerror(error);
}

}  // namespace

// 441000 frames at 44100 Hz are 10 s of audio; with 0.5 s of CPU time the factor is 20. No frames
// give 0, and a CPU time too short for the clock to register gives infinity rather than a division
// by zero.
double RenderSummary::realtimeFactor() const
{
    if (frames == 0)
        return 0.0;
    if (chainCpuSeconds <= 0.0)
        return std::numeric_limits<double>::infinity();
    return audioSeconds() / chainCpuSeconds;
}

std::string RenderSummary::line() const
{
    char text[320];
    std::snprintf(text, sizeof text,
                  "rate=%d block=%d algorithm=%s delay_samples=%d latency_samples=%d frames=%lld "
                  "chain_cpu_s=%.6f realtime_factor=%.1f",
                  rate, block, algorithmName(algorithm), delaySamples, latencySamples, frames, chainCpuSeconds,
                  realtimeFactor());
    return text;
}

RenderOutcome renderFile(const RenderOptions& o, const std::atomic<bool>* cancel,
                         const TemporaryFileWatcher& temporaryFile)
{
    if (std::string problem = checkPaths(o); !problem.empty())
        return failure(problem);

    WavStream reader;
    reader.setDiagnosticsEnabled(false);  // every failure gets one message of our own
    if (!reader.openRead(o.input))
        return failure(describeReadError(reader, o.input));
    if (!reader.hasReadHeader())
        return failure("input " + quoted(o.input) + " is not a WAV file (its name must end in .wav)");
    const int rate = reader.readFormat().sampleRate;
    if (rate < kMinRate || rate > kMaxRate)
        return failure("input " + quoted(o.input) + " has a sample rate of " + std::to_string(rate)
                       + " Hz; 8000 to 48000 Hz can be rendered");

    EffectProcessor fx;
    configureChain(fx, o, rate);
    const int n = fx.blockSize();
    // 40 ms at 44100 Hz are 1764 samples, so a chain latency of 2048 would be refused. A reachable
    // minimum of 46.4 ms is shown as 47, since --delay takes whole milliseconds.
    if (o.compensated && std::lround(o.delayMs * double(rate) / 1000.0) < fx.chainLatencyFrames())
        return failure("--delay " + std::to_string(o.delayMs) + " ms is shorter than the chain's own latency ("
                       + std::to_string(fx.chainLatencyFrames()) + " samples, "
                       + std::to_string(int(std::ceil(fx.reachableMinimumMs()))) + " ms at " + std::to_string(rate)
                       + " Hz); with --compensated the delay must be at least that");

    // From here on a return destroys out, which deletes the temporary file unless keep() was
    // called.
    TemporaryOutput out(temporaryNameFor(o.output), temporaryFile);
    out.writer.setDiagnosticsEnabled(false);
    if (!out.writer.openWrite(out.path(), rate))
        return failure(cannotWrite(o.output, errno));

    RenderOutcome outcome;
    RenderSummary& s = outcome.summary;
    s.rate = rate;
    s.block = n;
    s.algorithm = o.algorithm;
    s.delaySamples = fx.delaySamples();
    s.latencySamples = o.bypass ? 0 : fx.latencySamples();

    const float gain = static_cast<float>(o.volume) / 100.0f;
    std::vector<float> in(n), processed(n);
    // With blocks of 256, an input of 1000 samples takes 4 blocks and counts 1024 frames.
    while (reader.read(in.data(), n) > 0) {  // the last block arrives zero-padded
        // Relaxed order is enough: the flag carries no other data.
        if (cancel && cancel->load(std::memory_order_relaxed))
            return failure("interrupted; no output written");
        // The clock covers process alone; reading, scaling and writing stay out of the realtime
        // factor.
        const double before = threadCpuSeconds();
        fx.process(in.data(), processed.data(), o.bypass);
        s.chainCpuSeconds += threadCpuSeconds() - before;
        for (float& v : processed)
            v *= gain;
        // Cleared so that a leftover errno is not blamed; a failure that sets none is reported as
        // EIO.
        errno = 0;
        if (!out.writer.write(processed.data(), n))
            return failure(cannotWrite(o.output, errno ? errno : EIO));
        s.frames += n;
    }
    errno = 0;
    // Closed before the rename so that a failure here is reported and the file does not take the
    // output's name; the destructor would ignore the result.
    if (!out.writer.closeWrite())
        return failure(cannotWrite(o.output, errno ? errno : EIO));

    std::error_code ec;
    fs::rename(out.path(), o.output, ec);
    if (ec)
        return failure("cannot write output " + quoted(o.output) + ": " + ec.message());
    // The temporary name is gone after the rename, so the destructor has nothing to delete.
    out.keep();
    outcome.ok = true;
    return outcome;
}
