/*
 * Plays a sweep several times while recording the input, then works out the round trip from the
 * recording. start() lays out the schedule and sizes the buffers before it opens the stream, since
 * the callback uses them without a lock. runCycle fills the recording and publishes its progress
 * in an atomic, which the timer-driven watch() polls to notice completion or a stall. Either way
 * finish() closes the session first, and only then are the recorded samples read and finished()
 * emitted.
 */
#include "RoundTripMeasurement.h"

#include "ProbeSignal.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWatchIntervalMs = 20;
// A stream whose cycles stop coming this long is taken as dead (a server
// that went away, a device unplugged)...
constexpr qint64 kStallMs = 1500;
// ...but a new stream's first cycles may be held back this long while a
// sound server settles its buffering.
constexpr qint64 kStartGraceMs = 5000;

// Rounds instead of truncating, so a product that lands just under a whole number does not lose a
// frame; 0.3 s at 48000 gives 14400.
int framesOf(double seconds, int rate) { return int(std::lround(seconds * rate)); }

} // namespace

RoundTripMeasurement::RoundTripMeasurement(QObject* parent) : QObject(parent)
{
    watch_.setInterval(kWatchIntervalMs);
    connect(&watch_, &QTimer::timeout, this, &RoundTripMeasurement::watch);
}

RoundTripMeasurement::~RoundTripMeasurement()
{
    cancel();
}

bool RoundTripMeasurement::start(const StreamSession::Request& request)
{
    // Closes a stream still running from an earlier call before the buffers its callback uses are
    // replaced below.
    cancel();
    // A fresh Result already says StreamFailed, so each early return below leaves the right
    // outcome.
    result_ = Result{};
    result_.sampleRate = request.sampleRate;
    clock_.start();
    if (request.sampleRate <= 0 || request.inputChannels < 1 || request.outputChannels < 1)
        return false;

    const int rate = request.sampleRate;
    probe_ = makeProbeSweep(rate, kProbeSeconds, kProbePeak);
    maxLagFrames_ = framesOf(kLongestRoundTripSeconds, rate);
    // A window holds the sweep plus the longest lag, so even the latest echo ends inside it. At
    // 48000 with a sweep of 12000 samples, the window is 36000 and the stride 38400, the starts
    // are 14400, 52800 and 91200, and the recording is 127200 frames long.
    const std::int64_t window = std::int64_t(probe_.size()) + maxLagFrames_;
    const std::int64_t stride = window + framesOf(kGapSeconds, rate);
    probeStarts_.clear();
    for (int t = 0; t < kTries; ++t)
        probeStarts_.push_back(framesOf(kLeadSeconds, rate) + t * stride);
    recordingFrames_ = probeStarts_.back() + window;
    recording_.assign(size_t(recordingFrames_), 0.0f);
    outputChannels_ = request.outputChannels;
    inputChannels_ = request.inputChannels;
    framesRun_ = 0;
    framesRecorded_.store(0);
    xruns_.store(0);

    if (!session_.open(request, &RoundTripMeasurement::callback, this)) {
        session_.close();
        return false;
    }
    result_.framesPerCycle = session_.framesPerCycle();
    if (!session_.start()) {
        session_.close();
        return false;
    }
    running_ = true;
    framesSeen_ = 0;
    lastProgressMs_ = clock_.elapsed();
    watch_.start();
    return true;
}

void RoundTripMeasurement::cancel()
{
    watch_.stop();
    session_.close();
    running_ = false;
}

int RoundTripMeasurement::callback(void* outputBuffer, void* inputBuffer, unsigned int frames, double,
                                   RtAudioStreamStatus status, void* userData)
{
    auto* self = static_cast<RoundTripMeasurement*>(userData);
    self->runCycle(static_cast<float*>(outputBuffer), static_cast<const float*>(inputBuffer), int(frames),
                   status != 0);
    return 0;
}

void RoundTripMeasurement::runCycle(float* out, const float* in, int frames, bool xrun)
{
    if (xrun)
        xruns_.fetch_add(1, std::memory_order_relaxed);
    const std::int64_t probeFrames = std::int64_t(probe_.size());
    for (int i = 0; i < frames; ++i) {
        const std::int64_t at = framesRun_ + i;
        float sample = 0.0f;
        // The stride is longer than a sweep, so at most one start matches a frame; between sweeps
        // the output stays silent.
        for (std::int64_t start : probeStarts_)
            if (at >= start && at < start + probeFrames)
                sample = probe_[size_t(at - start)];
        if (out)
            for (int c = 0; c < outputChannels_; ++c)
                out[i * outputChannels_ + c] = sample;
        // Cycles go on arriving until the GUI thread closes the stream, so frames past the end of
        // the recording are dropped.
        if (in && at < recordingFrames_)
            recording_[size_t(at)] = in[i * inputChannels_];
    }
    framesRun_ += frames;
    // Stored after the samples, with release order, so a reader that sees this count also sees the
    // recording up to it.
    framesRecorded_.store(std::min(framesRun_, recordingFrames_), std::memory_order_release);
}

void RoundTripMeasurement::watch()
{
    const std::int64_t frames = framesRecorded_.load(std::memory_order_acquire);
    // Checked before the stall test, so a stream that dies after the last needed frame still
    // counts as complete.
    if (frames >= recordingFrames_) {
        finish(false);
        return;
    }
    const qint64 now = clock_.elapsed();
    if (frames != framesSeen_) {
        framesSeen_ = frames;
        lastProgressMs_ = now;
    }
    // The longer grace holds only until the first frames are seen; it runs from the time start()
    // noted in lastProgressMs_.
    const qint64 allowed = framesSeen_ == 0 ? kStartGraceMs : kStallMs;
    if (session_.failed() || now - lastProgressMs_ > allowed)
        finish(true);
}

void RoundTripMeasurement::finish(bool streamFailed)
{
    watch_.stop();
    // Joins the callback's thread: the recording is ours from here on.
    session_.close();
    running_ = false;
    result_.xruns = xruns_.load();
    if (streamFailed)
        result_.outcome = Result::Outcome::StreamFailed;
    else
        analyse();
    result_.elapsedMs = clock_.elapsed();
    // Comes last, when the result is complete and running_ is already false, so a slot can read
    // the result straight away.
    emit finished();
}

void RoundTripMeasurement::analyse()
{
    const LoopbackAnalysis analysis(probe_, maxLagFrames_, result_.sampleRate);
    std::vector<LoopbackAnalysis::Echo> echoes;
    // The last window ends exactly where the recording does, so each start has a full window of
    // samples after it.
    for (std::int64_t start : probeStarts_)
        echoes.push_back(analysis.findEcho(recording_.data() + start));
    const LoopbackAnalysis::Verdict verdict = analysis.judge(std::move(echoes));
    using O = LoopbackAnalysis::Verdict::Outcome;
    switch (verdict.outcome) {
    case O::Measured: result_.outcome = Result::Outcome::Measured; break;
    case O::NoSignal: result_.outcome = Result::Outcome::NoSignal; break;
    case O::TooNoisy: result_.outcome = Result::Outcome::TooNoisy; break;
    case O::Clipped: result_.outcome = Result::Outcome::Clipped; break;
    case O::NotRepeatable: result_.outcome = Result::Outcome::NotRepeatable; break;
    }
    result_.roundTripFrames = verdict.roundTripFrames;
    result_.echoes = verdict.echoes;
}
