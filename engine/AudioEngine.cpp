#include "AudioEngine.h"

#include "CycleTimeLog.h"
#include "EffectProcessor.h"
#include "SampleTap.h"
#include "StreamDiagnosis.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

namespace {

// How soon the window hears that a run ended, at most.
constexpr int kWatchIntervalMs = 10;
// How far the player reads ahead of the callback, in seconds of audio.
constexpr double kPlayAheadSeconds = 1.0;
// Sound servers reached through ALSA (PulseAudio, PipeWire) can hold a new
// stream's first cycles back for a second or two while they settle their
// buffering; a stall is judged by the ordinary limit only after this.
constexpr qint64 kStartGraceMs = 5000;

bool isUsableBlockRequest(int frames)
{
    return frames >= 128 && frames <= EffectProcessor::kMaxBlockSize && (frames & (frames - 1)) == 0;
}

} // namespace

AudioEngine::AudioEngine(QObject* parent)
    : QObject(parent)
{
    watch_.setInterval(kWatchIntervalMs);
    connect(&watch_, &QTimer::timeout, this, &AudioEngine::watchRun);
}

AudioEngine::~AudioEngine()
{
    watch_.stop();
    state_.store(Stopped, std::memory_order_release);
    // The callback's next cycle ends the run; a device that no longer
    // delivers cycles never does: after a bounded wait it is ended here.
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + stallLimitMs();
    while (runActive_.load() && QDateTime::currentMSecsSinceEpoch() < deadline)
        QThread::usleep(500);
    // Nobody is left to hear of it: the run is finished without signals.
    if (endedInCycle_.exchange(false) || claimRun())
        finishRun(false);
    releaseAudio();
}

// ---------------------------------------------------------------------------
// Starting and stopping

bool AudioEngine::startAudio()
{
    state_.store(Stopped, std::memory_order_release);
    acquireBusyToken();
    errorCode_.store(NoError);
    failure_ = StreamFailure();
    recordWriteFailed_ = false;
    recordLossReported_ = false;

    bool started = false;
    const bool noPlay = playFileName_.isEmpty();
    const bool noRecord = recordFileName_.isEmpty();
    if (isWavName(playFileName_) && noRecord) {
        recording_.store(false);
        started = startPlayback();
    } else if (noPlay && noRecord) {
        recording_.store(false);
        started = startLive();
    } else if (noPlay && isWavName(recordFileName_)) {
        recording_.store(true);
        started = startLive();
    } else {
        failureExit();
    }
    if (errorCode() != NoError)
        emit errorRaised();
    return started;
}

void AudioEngine::prepareEffects(int rate, bool fromSilence)
{
    const int requested = ChainLatencyPlan::blockRequest(config.bufferSize);
    blockFrames_.store(requested);
    activeRate_.store(rate);
    if (effects_) {
        effects_->setRequestedBlockSize(requested);
        effects_->setSampleRate(rate);
        effects_->setAlgorithm(effects_->algorithm());
        blockFrames_.store(effects_->blockSize());
    }
    gain_.start(rate, fromSilence);
}

bool AudioEngine::startLive()
{
    releaseAudio();
    if (config.sampleRate < 1) {
        failureExit();
        return false;
    }
    // Feedback fades in from silence: a client never meets the stored
    // volume at once, whatever the last session left.
    prepareEffects(config.sampleRate, true);
    if (recording_.load() && !openRecordFile()) {
        releaseAudio();
        recording_.store(false);
        failureExit();
        return false;
    }
    return openAndStartStream(false);
}

bool AudioEngine::startPlayback()
{
    releaseAudio();
    if (openPlayFile() < 1) {
        releaseAudio();
        failureExit();
        return false;
    }
    prepareEffects(activeRate(), false);
    recording_.store(false);
    player_.start(int(kPlayAheadSeconds * activeRate()));
    return openAndStartStream(true);
}

// The common end of both starts, once the effects and files are ready: a
// live run opens input and output, a file's playback the output alone.
bool AudioEngine::openAndStartStream(bool playFile)
{
    prepareCallback();
    if (effects_)
        effects_->reset();

    const bool duplex = !playFile;
    const StreamSession::Request request{config.apiNumber,
                                         config.outputDeviceId,
                                         config.outputChannels,
                                         duplex ? config.inputDeviceId : 0,
                                         duplex ? config.inputChannels : 0,
                                         activeRate(),
                                         unsigned(ChainLatencyPlan::streamFramesFor(config.bufferSize, blockFrames())),
                                         config.numberOfBuffers};
    lastRequest_ = request;
    if (!openStream(request)) {
        errorCode_.store(StreamOpenFailed);
        const std::string libraryText = session_.lastErrorText();
        releaseAudio();
        explainOpenFailure(request);
        failure_.libraryText = libraryText;
        failureExit();
        return false;
    }
    noteStreamGeometry(duplex);
    applyCompensation(true);
    playbackRun_.store(playFile);
    return startStream();
}

bool AudioEngine::openStream(const StreamSession::Request& request)
{
    return session_.open(request, &AudioEngine::audioCallback, this);
}

void AudioEngine::noteStreamGeometry(bool duplex)
{
    const unsigned int frames = session_.framesPerCycle();
    streamFrames_.store(int(frames));
    // The frames the library granted replace the buffer size they came from,
    // but only as a size the block rules accept: a later run must never ask
    // the chain for a block it is not built for.
    if (config.bufferSize >= blockFrames() && isUsableBlockRequest(int(frames)))
        config.bufferSize = int(frames);
    if (duplex)
        adapter_.primeFor(int(frames));
    latency_.noteStream(session_.reportedLatencyFrames(), frames, config.numberOfBuffers,
                        session_.isJack() && duplex, adapter_.primedFrames(), !duplex,
                        duplex ? config.measuredRoundTripFrames : -1);
}

bool AudioEngine::startStream()
{
    state_.store(Running, std::memory_order_release);
    cycles_.store(0);
    xruns_.store(0);
    endedInCycle_.store(false);
    runActive_.store(true);
    const bool started = session_.start();
    // A stream that is not running is a failure only while the run is still
    // ours: a first cycle may already have ended it (code 9) on purpose.
    if (!started || (!session_.isRunning() && runActive_.load())) {
        errorCode_.store(StreamStartFailed);
        const bool ours = claimRun();
        const std::string libraryText = session_.lastErrorText();
        releaseAudio(); // deletes the stream and closes the files; no cycle runs after this
        if (ours) {
            explainOpenFailure(lastRequest_);
            failure_.libraryText = libraryText;
            failureExit();
        }
        return false;
    }
    watchedCycles_ = 0;
    lastProgressMs_ = QDateTime::currentMSecsSinceEpoch();
    runStartedMs_ = lastProgressMs_;
    publishedProgress_ = -1.0f;
    watch_.start();
    return true;
}

// The callback's working state for the run about to start.
void AudioEngine::prepareCallback()
{
    n_ = effects_ ? effects_->blockSize() : 0;
    adapter_.prepare(n_);
    playMode_ = !playFileName_.isEmpty();
    fileTail_ = -1;
    inputStride_ = std::max(config.inputChannels, 1);
    outputChannels_ = std::max(config.outputChannels, 1);
    // The chain is built for blocks of at most 1024 samples; anything else
    // cannot run. The stream still opens and its first cycle ends the run.
    if (n_ <= 0 || n_ > EffectProcessor::kMaxBlockSize) {
        errorCode_.store(EffectBlockInvalid);
        state_.store(Stopped, std::memory_order_release);
    } else {
        state_.store(Running, std::memory_order_release);
    }
}

// Every failed start ends here: the token goes back and the window hears
// runStopped() before any error signal.
void AudioEngine::failureExit()
{
    state_.store(Stopped, std::memory_order_release);
    recording_.store(false);
    busy_.release();
    emit runStopped();
}

// The token is held by a run until the GUI thread has finished it. A run
// that has just ended in the callback is finished here at once; one whose
// device stopped delivering cycles is ended after a bounded wait.
void AudioEngine::acquireBusyToken()
{
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + stallLimitMs();
    for (;;) {
        collectEndedRun();
        if (busy_.tryAcquire(1, 2))
            return;
        if (QDateTime::currentMSecsSinceEpoch() > deadline)
            break;
    }
    if (runActive_.load())
        explainLostStream();
    abandonRun(StreamStartFailed);
    busy_.acquire();
}

void AudioEngine::requestStop()
{
    int running = Running;
    state_.compare_exchange_strong(running, Stopped, std::memory_order_acq_rel);
}

void AudioEngine::releaseAudio()
{
    // Closing the session waits for RtAudio's callback thread; no cycle
    // runs after this line.
    session_.close();
    state_.store(Stopped, std::memory_order_release);
    watch_.stop();
    // A run the callback ended, or one the stream took with it, ends here.
    if (!collectEndedRun() && claimRun())
        finishRun(true);
    closePlayFile();
    closeRecordFile();
}

bool AudioEngine::testAudioConfig(int outputDeviceId, int outputChannels, int inputDeviceId, int inputChannels,
                                      int sampleRate, int bufferFrames, int numberOfBuffers, int apiNumber)
{
    collectEndedRun();
    if (state() == Running)
        return false;
    if (!busy_.tryAcquire(1, stallLimitMs()))
        return false;
    releaseAudio();
    const StreamSession::Request request{apiNumber,     outputDeviceId, outputChannels,
                                         inputDeviceId, inputChannels,  sampleRate,
                                         unsigned(std::max(bufferFrames, 1)), numberOfBuffers};
    failure_ = StreamFailure();
    const bool opened = openStream(request);
    const std::string libraryText = session_.lastErrorText();
    releaseAudio();
    if (!opened) {
        explainOpenFailure(request);
        failure_.libraryText = libraryText;
    }
    busy_.release();
    return opened;
}

// ---------------------------------------------------------------------------
// The callback: nothing here but memory. It reads the parameters, moves
// samples between the device, the block adapter, the chain, the recorder's
// and player's queues and the plots' tap, and leaves the rest in atomics.

int AudioEngine::audioCallback(void* outputBuffer, void* inputBuffer, unsigned int nFrames, double,
                                   RtAudioStreamStatus status, void* userData)
{
    auto* self = static_cast<AudioEngine*>(userData);
    return self->runCycle(static_cast<float*>(outputBuffer), static_cast<const float*>(inputBuffer), nFrames,
                          status);
}

int AudioEngine::runCycle(float* out, const float* in, unsigned int frames, RtAudioStreamStatus status)
{
    // The GUI thread may end a run whose device stalled (see abandonRun);
    // this flag and runActive_ make sure it never closes the files under a
    // cycle that is still taking from or pushing to them.
    inCycle_.store(true);
    if (!runActive_.load()) {
        silence(out, int(frames));
        inCycle_.store(false);
        return 1;
    }
    CycleTimeLog* log = cycleLog_.load(std::memory_order_acquire);
    if (log)
        log->begin();
    cycles_.fetch_add(1, std::memory_order_relaxed);
    if (status & (RTAUDIO_INPUT_OVERFLOW | RTAUDIO_OUTPUT_UNDERFLOW))
        xruns_.fetch_add(1, std::memory_order_relaxed);

    int result = 0;
    if (state() == Stopped || n_ <= 0 || n_ > EffectProcessor::kMaxBlockSize) {
        silence(out, int(frames));
        endRunInCycle();
        result = 1;
    } else {
        // Input lost before this cycle's samples: they follow the ones
        // waiting for a whole block.
        if ((status & RTAUDIO_INPUT_OVERFLOW) && !playMode_)
            effects_->noteInputBreak(adapter_.pendingInput());
        serveCycle(out, in, int(frames));
    }
    if (log)
        log->end();
    inCycle_.store(false);
    return result;
}

void AudioEngine::serveCycle(float* out, const float* in, int frames)
{
    GainRamp::Cycle gain = gain_.beginCycle();
    const bool bypassed = bypass();
    for (int done = 0; done < frames;) {
        const int slice = std::min(frames - done, kMaxSliceFrames);
        if (playMode_)
            takeFileInput(slice, gain.gain());
        else
            takeLiveInput(in + std::size_t(done) * std::size_t(inputStride_), slice, gain.gain());
        runBlocks(bypassed);
        giveOutput(out + std::size_t(done) * std::size_t(outputChannels_), slice, gain);
        countDownFileTail(slice);
        done += slice;
    }
    gain_.endCycle(gain);
}

void AudioEngine::takeLiveInput(const float* in, int frames, float gain)
{
    const float* fresh = adapter_.appendInput(in, frames, inputStride_);
    if (SampleTap* tap = tap_.load(std::memory_order_acquire))
        tap->pushSamples(frames, fresh, gain);
    // Sequentially consistent, as stopRecording() needs: once it has seen the
    // callback outside a cycle, no later cycle can still push.
    if (recording_.load())
        recorder_.push(fresh, frames);
}

// Takes whole blocks, only as many as the output still needs: a device that
// runs shorter cycles than a block must not make the file run ahead. After
// the end of the file, blocks of silence carry its last samples out.
void AudioEngine::takeFileInput(int frames, float gain)
{
    const int start = adapter_.pendingInput();
    while (adapter_.needsInput(frames)) {
        if (fileTail_ < 0) {
            const int got = player_.take(adapter_.inputSpace(), n_);
            adapter_.commitInput(got);
            if (got >= n_)
                continue;
            // The end: these are the last real samples on their way out.
            fileTail_ = adapter_.pendingOutput() + adapter_.pendingInput();
        }
        adapter_.padToBlock();
    }
    if (SampleTap* tap = tap_.load(std::memory_order_acquire))
        tap->pushSamples(adapter_.pendingInput() - start, adapter_.input() + start, gain);
}

void AudioEngine::runBlocks(bool bypassed)
{
    EffectProcessor* effects = effects_;
    adapter_.runBlocks([effects, bypassed](float* in, float* out) { effects->process(in, out, bypassed); });
}

// The gain moves on every sample, silent ones included, so a volume change
// takes the same 500 ms whether or not output is flowing yet.
void AudioEngine::giveOutput(float* out, int frames, GainRamp::Cycle& gain)
{
    const float* ready = adapter_.readyOutput(frames);
    const int channels = outputChannels_;
    for (int i = 0; i < frames; ++i) {
        const float g = gain.next();
        const float v = ready ? ready[i] * g : 0.0f;
        float* frame = out + std::size_t(i) * std::size_t(channels);
        for (int c = 0; c < channels; ++c)
            frame[c] = v;
    }
    if (ready)
        adapter_.consumeOutput(frames);
}

// Once the file's last sample has been played, the next cycle ends the run.
void AudioEngine::countDownFileTail(int frames)
{
    if (fileTail_ < 0)
        return;
    fileTail_ -= frames;
    if (fileTail_ <= 0)
        state_.store(Stopped, std::memory_order_release);
}

void AudioEngine::silence(float* out, int frames)
{
    if (out && frames > 0)
        std::fill_n(out, std::size_t(frames) * std::size_t(outputChannels_), 0.0f);
}

// The end of a run, inside a cycle: RtAudio stops the stream when the
// callback returns 1; the GUI thread does the rest (finishRun).
void AudioEngine::endRunInCycle()
{
    state_.store(Stopped, std::memory_order_release);
    if (claimRun())
        endedInCycle_.store(true, std::memory_order_release);
}

// ---------------------------------------------------------------------------
// Finishing a run, on the GUI thread

// Every 10 ms of a run: a run the callback ended is finished; a failed
// recording ends the run; a recording that lost audio is reported once; a
// stream that RtAudio reported broken, or that has not run a cycle for a long
// while (a JACK server that died, a device that was unplugged), ends the run
// so the window hears of it; playback progress is published.
void AudioEngine::watchRun()
{
    if (collectEndedRun() || !runActive_.load()) {
        watch_.stop();
        return;
    }
    reportRecordingTrouble();
    publishProgress();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const std::uint64_t cycles = cycles_.load();
    if (cycles != watchedCycles_) {
        watchedCycles_ = cycles;
        lastProgressMs_ = now;
    }
    const qint64 limit = now - runStartedMs_ < kStartGraceMs ? kStartGraceMs : stallLimitMs();
    if (session_.failed() || now - lastProgressMs_ > limit) {
        // A stream that failed is closed before the interface is asked why:
        // a JACK client whose server died must be closed before the library
        // is used again, or closing it later reads freed memory.
        if (session_.failed())
            session_.close();
        explainLostStream();
        abandonRun(StreamStartFailed);
    }
}

// A write that failed ends the run (runStopped(), then code 3, as for any
// failed write); audio the disk was too slow to take is reported once and
// the run goes on.
void AudioEngine::reportRecordingTrouble()
{
    if (!recorder_.isOpen())
        return;
    if (recorder_.writeFailed() && !recordWriteFailed_) {
        recordWriteFailed_ = true;
        requestStop();
    }
    if (recorder_.framesLost() > 0 && !recordLossReported_ && !recordWriteFailed_) {
        recordLossReported_ = true;
        errorCode_.store(RecordFileUnwritable);
        emit errorRaised();
    }
}

void AudioEngine::publishProgress()
{
    if (!player_.isOpen()) {
        progress_.store(0.0f);
        return;
    }
    const double bytes = double(player_.dataOffset()) + double(player_.positionFrames()) * playBytesPerFrame_;
    const float fraction = float(std::min(bytes / double(playFileSize_), 1.0));
    progress_.store(fraction);
    if (fraction != publishedProgress_) {
        publishedProgress_ = fraction;
        emit playProgressChanged(fraction);
    }
}

bool AudioEngine::collectEndedRun()
{
    if (!endedInCycle_.exchange(false))
        return false;
    finishRun(true);
    return true;
}

bool AudioEngine::claimRun()
{
    return runActive_.exchange(false);
}

bool AudioEngine::waitUntilOutsideCycle(int timeoutMs)
{
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + timeoutMs;
    while (inCycle_.load()) {
        if (QDateTime::currentMSecsSinceEpoch() > deadline)
            return false;
        QThread::usleep(200);
    }
    return true;
}

// The rest of a run's end, once it is claimed: files closed (the recording's
// header completed), token back, runStopped(), then the recording's failure.
// A cycle that had already begun is waited for; one that will not finish
// leaves the files to the next releaseAudio(), which joins the callback
// thread first.
void AudioEngine::finishRun(bool announce)
{
    state_.store(Stopped, std::memory_order_release);
    watch_.stop();
    if (waitUntilOutsideCycle(2000)) {
        if (player_.isOpen())
            publishProgress();
        closePlayFile();
        if (recording_.exchange(false)) {
            closeRecordFile();
            if (recorder_.writeFailed())
                recordWriteFailed_ = true;
        }
    }
    busy_.release();
    if (!announce)
        return;
    emit runStopped();
    if (recordWriteFailed_) {
        recordWriteFailed_ = false;
        errorCode_.store(RecordFileUnwritable);
        emit errorRaised();
    }
}

void AudioEngine::abandonRun(int code)
{
    if (!claimRun())
        return;
    finishRun(true);
    if (code != NoError) {
        errorCode_.store(code);
        emit errorRaised();
    }
}

// Asks the interface afresh why a stream did not open; no stream of ours is
// open at this point.
void AudioEngine::explainOpenFailure(const StreamSession::Request& request)
{
    const bool playback = request.inputChannels == 0;
    failure_ = StreamDiagnosis::explainOpenFailure({request.apiNumber, request.outputDeviceId,
                                                    playback ? -1 : request.inputDeviceId, request.sampleRate,
                                                    playback, std::string()});
}

// A run that had been running stopped by itself: whether the server is gone
// tells "start the server again" from "the device stopped".
void AudioEngine::explainLostStream()
{
    const StreamSession::Request& r = lastRequest_;
    const bool playback = r.inputChannels == 0;
    failure_ = StreamDiagnosis::explainLostStream(
        {r.apiNumber, r.outputDeviceId, playback ? -1 : r.inputDeviceId, r.sampleRate, playback, std::string()});
}

int AudioEngine::stallLimitMs() const
{
    const int rate = std::max(activeRate(), 1);
    const int cycleMs = int(std::max(streamFrames(), 1) * 1000LL / rate);
    return std::max(1500, 8 * cycleMs);
}

// ---------------------------------------------------------------------------
// Latency

long AudioEngine::totalLatencyFrames() const
{
    LatencyReport::Chain chain;
    chain.bypass = bypass();
    if (effects_) {
        chain.passThrough = effects_->passThrough();
        chain.delaySamples = effects_->delaySamples();
        chain.shifterSamples = effects_->latencySamples();
    }
    return latency_.totalFrames(chain);
}

void AudioEngine::setBypass(bool on)
{
    bypass_.store(on, std::memory_order_relaxed);
    if (isRunning())
        applyCompensation(true);
}

void AudioEngine::setDelayCompensation(bool on)
{
    compensate_ = on;
    applyCompensation(isRunning());
}

// The ring is the only part of the chain that can be set, so it is what
// gives way: the effect processor takes it as (delay - all the rest).
// fromStream: the stream of this run is open and its figures are noted;
// otherwise the plan stands in until the next start.
void AudioEngine::applyCompensation(bool fromStream)
{
    if (!effects_)
        return;
    const long chain =
        fromStream ? latency_.chainFrames(bypass(), effects_->latencySamples()) : plannedChain().chainFrames();
    effects_->setCompensation(compensate_, chain);
}

ChainLatencyPlan AudioEngine::plannedChain() const
{
    ChainLatencyPlan plan;
    plan.sampleRate = config.sampleRate;
    plan.bufferSize = config.bufferSize;
    plan.numberOfBuffers = config.numberOfBuffers;
    plan.apiNumber = config.apiNumber;
    plan.algorithm = effects_ ? effects_->algorithm() : PitchAlgorithm::TimeDomain;
    plan.bypass = bypass();
    plan.measuredRoundTripFrames = config.measuredRoundTripFrames;
    return plan;
}

double AudioEngine::reachableMinimumMs() const
{
    if (isRunning() && effects_) {
        const long chain = latency_.chainFrames(bypass(), effects_->latencySamples());
        const int rate = activeRate();
        return rate > 0 ? double(chain) * 1000.0 / rate : 0.0;
    }
    return plannedChain().minimumMs();
}

bool AudioEngine::roundTripMeasured() const
{
    return isRunning() ? latency_.roundTripMeasured() : config.measuredRoundTripFrames >= 0;
}

double AudioEngine::totalLatencyMs() const
{
    const int rate = activeRate();
    return rate > 0 ? double(totalLatencyFrames()) * 1000.0 / rate : 0.0;
}

// ---------------------------------------------------------------------------
// Files

bool AudioEngine::isWavName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^.+\\.wav\\z"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(name).hasMatch();
}

bool AudioEngine::setPlayFile(const QString& name)
{
    return takeWavName(name, playFileName_, PlayNameNotWav);
}

bool AudioEngine::setRecordFile(const QString& name)
{
    return takeWavName(name, recordFileName_, SaveNameNotWav);
}

bool AudioEngine::takeWavName(const QString& name, QString& target, Error refusal)
{
    if (name.isEmpty())
        return false;
    if (isWavName(name)) {
        target = name;
        return true;
    }
    errorCode_.store(refusal);
    emit errorRaised();
    return false;
}

bool AudioEngine::checkPlayFile()
{
    if (playFileName_.isEmpty())
        return false;
    errorCode_.store(NoError);
    state_.store(Stopped, std::memory_order_release);
    acquireBusyToken();
    if (openPlayFile() < 1) {
        closePlayFile();
        busy_.release();
        return false;
    }
    closePlayFile();
    busy_.release();
    return true;
}

void AudioEngine::setPlaybackPaused(bool paused)
{
    if (playbackRun_.load() && runActive_.load())
        player_.setPaused(paused);
}

void AudioEngine::seekPlayback(std::int64_t frame)
{
    if (playbackRun_.load() && runActive_.load())
        player_.requestSeek(frame);
}

bool AudioEngine::startRecording()
{
    collectEndedRun();
    if (!runActive_.load() || playbackRun_.load() || recording_.load())
        return false;
    if (openRecordFile()) {
        recording_.store(true, std::memory_order_release);
        // The run may have ended while the file was being opened; its end
        // then takes the new recording with it.
        if (!runActive_.load()) {
            collectEndedRun();
            if (recording_.exchange(false))
                closeRecordFile();
            return false;
        }
        return true;
    }
    // releaseAudio() ends the run: token back, runStopped(), before the error.
    releaseAudio();
    recording_.store(false);
    emit errorRaised();
    return false;
}

// The callback checks recording_ inside its cycle: after clearing it, one
// moment outside a cycle is enough to know that no push is in progress or to
// come, and the queue can be drained and the file closed.
bool AudioEngine::stopRecording()
{
    if (!recording_.exchange(false))
        return false;
    if (!waitUntilOutsideCycle(2000)) {
        // A cycle that will not finish: the run's end (releaseAudio joins the
        // callback thread) closes the file instead.
        requestStop();
        return true;
    }
    closeRecordFile();
    if (recorder_.writeFailed()) {
        errorCode_.store(RecordFileUnwritable);
        emit errorRaised();
    }
    return true;
}

std::string AudioEngine::filePath(const QString& name)
{
    return QFile::encodeName(QDir::toNativeSeparators(name)).toStdString();
}

// Opens the play file and checks it: 1 when it may be played, else 0 with
// code 7, 2 or 10 (a file of a refused rate stays open until closed).
int AudioEngine::openPlayFile()
{
    closePlayFile();
    if (!isWavName(playFileName_)) {
        errorCode_.store(PlayNameNotWav);
        return 0;
    }
    playFileSize_ = std::max<std::int64_t>(QFileInfo(playFileName_).size(), 1);
    if (!player_.open(filePath(playFileName_))) {
        errorCode_.store(PlayFileUnreadable);
        closePlayFile();
        return 0;
    }
    const WavFormat& format = player_.format();
    activeRate_.store(format.sampleRate);
    playFileFrames_.store(player_.totalFrames());
    playBytesPerFrame_ = std::max(format.bytesPerFrame(), 1);
    if (!AudioApi::acceptsPlaybackRate(config.apiNumber, format.sampleRate)) {
        errorCode_.store(PlayRateUnsupported);
        return 0;
    }
    publishedProgress_ = -1.0f;
    publishProgress();
    return 1;
}

void AudioEngine::closePlayFile()
{
    const bool wasOpen = player_.isOpen();
    player_.close();
    progress_.store(0.0f);
    publishedProgress_ = 0.0f;
    if (wasOpen)
        emit playProgressChanged(0.0f);
}

bool AudioEngine::openRecordFile()
{
    closeRecordFile();
    if (!isWavName(recordFileName_)) {
        errorCode_.store(RecordNameNotWav);
        return false;
    }
    recordLossReported_ = false;
    if (!recorder_.open(filePath(recordFileName_), activeRate())) {
        errorCode_.store(RecordFileUnwritable);
        return false;
    }
    return true;
}

void AudioEngine::closeRecordFile()
{
    recorder_.close();
}
