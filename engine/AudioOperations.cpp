#include "AudioOperations.h"

#include "AppSettings.h"
#include "CycleTimeLog.h"
#include "EffectProcessor.h"
#include "SampleTap.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned int kResetCallFrames = 0xFFFFFFFFu;
constexpr int kWatchIntervalMs = 100;
// Sound servers reached through ALSA (PulseAudio, PipeWire) can hold a new
// stream's first cycles back for a second or two while they settle their
// buffering; a stall is judged by the ordinary limit only after this.
constexpr qint64 kStartGraceMs = 5000;

// RtAudio's error callback carries no user data; the one engine of the
// process registers itself here.
std::atomic<AudioOperations*> errorListener{nullptr};

// The block size asked of the effect chain: a power of two from 128 to 1024,
// whatever a driver may have written back into the buffer size.
int usableBlockRequest(int frames)
{
    int size = 128;
    while (size * 2 <= std::min(frames, EffectProcessor::kMaxBlockSize))
        size *= 2;
    return size;
}

bool isUsableBlockRequest(int frames)
{
    return frames >= 128 && frames <= EffectProcessor::kMaxBlockSize && (frames & (frames - 1)) == 0;
}

} // namespace

AudioOperations::AudioOperations(QObject* parent)
    : QObject(parent)
    , inAccum_(kAccumulatorSize, 0.0f)
    , outAccum_(kAccumulatorSize, 0.0f)
{
    errorListener.store(this);
    watchdog_.setInterval(kWatchIntervalMs);
    connect(&watchdog_, &QTimer::timeout, this, &AudioOperations::watchRun);
}

AudioOperations::~AudioOperations()
{
    watchdog_.stop();
    state_.store(Stopped, std::memory_order_release);
    // The callback's next cycle runs the stop path, which completes a
    // recording and gives the token back. A device that no longer delivers
    // cycles never does: after a bounded wait the run is ended from here.
    if (!busy_.tryAcquire(1, stallLimitMs())) {
        if (claimRun())
            finishRunHere(false);
        busy_.tryAcquire(1, 1000);
    }
    releaseAudio();
    AudioOperations* self = this;
    errorListener.compare_exchange_strong(self, nullptr);
}

void AudioOperations::applySettings(const AppSettings& s)
{
    config.bufferSize = s.bufferSize;
    config.numberOfBuffers = s.nmrBuffers;
    config.apiNumber = s.apiNumber;
    config.inputDeviceId = s.playBackDeviceId;
    config.inputChannels = s.playBackDeviceChannels;
    config.outputDeviceId = s.recordDeviceId;
    config.outputChannels = s.recordDeviceChannels;
    config.sampleRate = s.sampleRate;
}

// ---------------------------------------------------------------------------
// Starting and stopping

bool AudioOperations::startAudio()
{
    state_.store(Stopped, std::memory_order_release);
    acquireBusyToken();
    errorCode_.store(NoError);
    recordWriteFailed_.store(false);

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
        emit throwErrorSignal();
    return started;
}

void AudioOperations::prepareEffects(int rate)
{
    const int requested = usableBlockRequest(config.bufferSize);
    blockFrames_.store(requested);
    activeRate_.store(rate);
    if (effects_) {
        effects_->setRequestedBlockSize(requested);
        effects_->setSampleRate(rate);
        effects_->setAlgorithm(effects_->algorithm());
        blockFrames_.store(effects_->blockSize());
    }
    // Sized for the cycles asked for; once the stream is open the step is
    // sized again for the cycles the device really runs (a JACK server
    // imposes its own period), so a full volume change always takes 500 ms.
    gain_.start(std::max(blockFrames(), requested), rate);
}

bool AudioOperations::startLive()
{
    releaseAudio();
    if (config.sampleRate < 1) {
        failureExit();
        return false;
    }
    prepareEffects(config.sampleRate);
    if (recording_.load() && openRecordFile() < 1) {
        releaseAudio();
        recording_.store(false);
        failureExit();
        return false;
    }
    return openAndStartStream(false);
}

bool AudioOperations::startPlayback()
{
    releaseAudio();
    reopenPlay_.store(true);
    if (openPlayFile() < 1) {
        releaseAudio();
        failureExit();
        return false;
    }
    prepareEffects(activeRate());
    recording_.store(false);
    return openAndStartStream(true);
}

// The common end of both starts, once the effects and files are ready: a
// live run opens input and output, a file's playback the output alone.
bool AudioOperations::openAndStartStream(bool playFile)
{
    setUpCall();
    if (effects_)
        effects_->reset();

    const bool duplex = !playFile;
    const StreamRequest request{config.outputDeviceId, config.outputChannels,
                                duplex ? config.inputDeviceId : 0, duplex ? config.inputChannels : 0,
                                activeRate(), unsigned(std::max(config.bufferSize, blockFrames())),
                                config.numberOfBuffers, config.apiNumber};
    unsigned int granted = 0;
    if (!openStream(request, &granted)) {
        errorCode_.store(StreamOpenFailed);
        releaseAudio();
        failureExit();
        return false;
    }
    noteStreamGeometry(granted, duplex);
    playbackRun_.store(playFile);
    gain_.start(int(granted), activeRate());
    return startStream();
}

// Opens a stream into audio_. RtAudio reports failures by throwing while it
// opens, but once an error callback is registered some of them arrive there
// instead; a stream that did not really open is a failure either way.
bool AudioOperations::openStream(const StreamRequest& r, unsigned int* framesGranted)
{
    RtAudio::Api api;
    if (!AudioApi::toRtAudio(r.apiNumber, &api) || !AudioApi::isCompiled(r.apiNumber))
        return false;
    streamFailed_.store(false);
    try {
        audio_ = std::make_unique<RtAudio>(api);
        // RtAudio quietly falls back to another interface when the one asked
        // for is unusable; device numbers would then name other devices.
        if (api != RtAudio::UNSPECIFIED && audio_->getCurrentApi() != api)
            return false;
        RtAudio::StreamParameters output;
        output.deviceId = unsigned(r.outputDeviceId);
        output.nChannels = unsigned(r.outputChannels);
        output.firstChannel = 0;
        RtAudio::StreamParameters input;
        input.deviceId = unsigned(r.inputDeviceId);
        input.nChannels = unsigned(r.inputChannels);
        input.firstChannel = 0;
        RtAudio::StreamOptions options;
        options.flags = 0;
        options.numberOfBuffers = unsigned(r.numberOfBuffers);
        unsigned int frames = r.bufferFrames;
        audio_->openStream(&output, r.inputChannels > 0 ? &input : nullptr, RTAUDIO_FLOAT32,
                           unsigned(r.sampleRate), &frames, &AudioOperations::audioCallback, this, &options,
                           &AudioOperations::onRtAudioError);
        *framesGranted = frames;
    } catch (const RtAudioError&) {
        return false;
    }
    return !streamFailed_.load() && audio_->isStreamOpen();
}

void AudioOperations::noteStreamGeometry(unsigned int frames, bool duplex)
{
    streamFrames_.store(int(frames));
    // The frames the library granted replace the buffer size they came from,
    // but only as a size the block rules accept: a later run must never ask
    // the chain for a block it is not built for.
    if (config.bufferSize >= blockFrames() && isUsableBlockRequest(int(frames)))
        config.bufferSize = int(frames);

    long device = audio_->getStreamLatency();
    if (device <= 0)
        device = long(frames) * std::max(config.numberOfBuffers, 1);
    deviceLatency_.store(device);
    // RtAudio's JACK layer calls the callback before it copies the cycle's
    // input, so a duplex stream hears the previous cycle's input.
    const bool jack = audio_->getCurrentApi() == RtAudio::UNIX_JACK;
    interfaceExtraLatency_.store(jack && duplex ? long(frames) : 0);
}

bool AudioOperations::startStream()
{
    state_.store(Running, std::memory_order_release);
    cycles_.store(0);
    xruns_.store(0);
    runActive_.store(true);
    try {
        audio_->startStream();
    } catch (const RtAudioError&) {
        streamFailed_.store(true);
    }
    // A stream that is not running is a failure only while the run is still
    // ours: a first cycle may already have ended it (code 9) on purpose.
    if (streamFailed_.load() || (!audio_->isStreamRunning() && runActive_.load())) {
        errorCode_.store(StreamStartFailed);
        // Should a first cycle have ended the run already, its stop path has
        // given the token back and announced the stop.
        const bool ours = claimRun();
        releaseAudio(); // deletes the stream; no cycle runs after this
        if (ours)
            failureExit();
        return false;
    }
    watchedCycles_ = 0;
    lastProgressMs_ = QDateTime::currentMSecsSinceEpoch();
    runStartedMs_ = lastProgressMs_;
    watchdog_.start();
    return true;
}

// Every failed start ends here: the token goes back and the window hears
// audioStop() before any error signal.
void AudioOperations::failureExit()
{
    state_.store(Stopped, std::memory_order_release);
    recording_.store(false);
    busy_.release();
    emit audioStop();
}

// The token is held by a run until its stop path. A run whose device stopped
// delivering cycles never gets there; after a bounded wait it is ended here.
void AudioOperations::acquireBusyToken()
{
    if (busy_.tryAcquire(1, stallLimitMs()))
        return;
    abandonRun(StreamStartFailed);
    busy_.acquire();
}

void AudioOperations::requestStop()
{
    int running = Running;
    state_.compare_exchange_strong(running, Stopped, std::memory_order_acq_rel);
}

void AudioOperations::releaseAudio()
{
    // Deleting the RtAudio object closes the stream and waits for its
    // callback thread; no cycle runs after this line.
    audio_.reset();
    state_.store(Stopped, std::memory_order_release);
    watchdog_.stop();
    // A run the stream took with it (the stop path never ran) ends here.
    if (claimRun())
        finishRunHere(true);
    closePlayFile();
    closeRecordFile();
}

bool AudioOperations::testAudioConfig(int outputDeviceId, int outputChannels, int inputDeviceId, int inputChannels,
                                      int sampleRate, int bufferFrames, int numberOfBuffers, int apiNumber)
{
    if (state() == Running)
        return false;
    if (!busy_.tryAcquire(1, stallLimitMs()))
        return false;
    releaseAudio();
    const StreamRequest request{outputDeviceId, outputChannels, inputDeviceId, inputChannels, sampleRate,
                                unsigned(std::max(bufferFrames, 1)), numberOfBuffers, apiNumber};
    unsigned int granted = 0;
    const bool opened = openStream(request, &granted);
    releaseAudio();
    busy_.release();
    return opened;
}

// ---------------------------------------------------------------------------
// The callback

int AudioOperations::audioCallback(void* outputBuffer, void* inputBuffer, unsigned int nFrames, double,
                                   RtAudioStreamStatus status, void* userData)
{
    auto* self = static_cast<AudioOperations*>(userData);
    if (!outputBuffer && !inputBuffer) {
        if (nFrames == 0)
            self->setUpCall();
        else if (nFrames == kResetCallFrames)
            self->resetCall();
        return 1;
    }
    return self->runCycle(static_cast<float*>(outputBuffer), static_cast<const float*>(inputBuffer), nFrames,
                          status);
}

void AudioOperations::setUpCall()
{
    n_ = effects_ ? effects_->blockSize() : 0;
    const int clear = std::clamp(n_, 0, kAccumulatorSize);
    std::fill_n(inAccum_.begin(), clear, 0.0f);
    std::fill_n(outAccum_.begin(), clear, 0.0f);
    playMode_ = !playFileName_.isEmpty();
    resetCall();
    inCount_ = 0;
    outCount_ = 0;
    fileTail_ = -1;
    n_ = effects_ ? effects_->blockSize() : 0;
    inputStride_ = std::max(config.inputChannels, 1);
    outputChannels_ = std::max(config.outputChannels, 1);
    // The chain is built for blocks of at most 1024 samples; anything else
    // cannot run. The stream still opens and its first cycle ends the run.
    if (n_ <= 0 || n_ > EffectProcessor::kMaxBlockSize)
        errorCode_.store(EffectBlockInvalid);
    else
        state_.store(Running, std::memory_order_release);
}

void AudioOperations::resetCall()
{
    state_.store(Stopped, std::memory_order_release);
}

int AudioOperations::runCycle(float* out, const float* in, unsigned int frames, RtAudioStreamStatus status)
{
    // The GUI thread may end a run whose device stalled (see abandonRun);
    // this flag and runActive_ make sure that it and a late cycle never both
    // touch the files.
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
        stopPath();
        result = 1;
    } else {
        const float gain = gain_.advance();
        int done = 0;
        while (done < int(frames)) {
            const int slice = std::min(int(frames) - done, kMaxSliceFrames);
            if (playMode_) {
                takeInputFromFile(slice, gain);
            } else if (!takeInputLive(in + size_t(done) * size_t(inputStride_), slice, gain)) {
                // The recording failed and is gone; the next cycle ends the run.
                silence(out + size_t(done) * size_t(outputChannels_), int(frames) - done);
                state_.store(Stopped, std::memory_order_release);
                break;
            }
            runBlocks();
            giveOutput(out + size_t(done) * size_t(outputChannels_), slice, gain);
            countDownFileTail(slice);
            done += slice;
        }
    }
    if (log)
        log->end();
    inCycle_.store(false);
    return result;
}

bool AudioOperations::takeInputLive(const float* in, int frames, float gain)
{
    const int start = inCount_;
    float* dest = inAccum_.data() + start;
    for (int i = 0; i < frames; ++i)
        dest[i] = in[size_t(i) * size_t(inputStride_)];
    inCount_ += frames;
    if (SampleTap* tap = tap_.load(std::memory_order_acquire))
        tap->pushSamples(frames, dest, gain);
    if (recording_.load(std::memory_order_acquire))
        return writeRecordFile(dest, frames) == frames;
    return true;
}

// Reads whole blocks, only as many as the output still needs: a device that
// runs shorter cycles than a block must not make the file run ahead. After
// the end of the file, blocks of silence carry its last samples out.
void AudioOperations::takeInputFromFile(int frames, float gain)
{
    const int start = inCount_;
    while (outCount_ + inCount_ < frames) {
        if (fileTail_ < 0) {
            const int got = std::max(readPlayFile(inAccum_.data() + inCount_, n_), 0);
            inCount_ += got;
            if (got >= n_)
                continue;
            // The end: these are the last real samples on their way out.
            fileTail_ = outCount_ + inCount_;
        }
        int end = (inCount_ + n_ - 1) / n_ * n_;
        if (end == inCount_)
            end += n_;
        std::fill(inAccum_.begin() + inCount_, inAccum_.begin() + end, 0.0f);
        inCount_ = end;
    }
    if (SampleTap* tap = tap_.load(std::memory_order_acquire))
        tap->pushSamples(inCount_ - start, inAccum_.data() + start, gain);
}

// Once the file's last sample has been played, the next cycle ends the run.
void AudioOperations::countDownFileTail(int frames)
{
    if (fileTail_ < 0)
        return;
    fileTail_ -= frames;
    if (fileTail_ <= 0)
        state_.store(Stopped, std::memory_order_release);
}

void AudioOperations::runBlocks()
{
    const bool bypassed = bypass();
    int consumed = 0;
    while (inCount_ >= n_) {
        if (outCount_ + n_ > kAccumulatorSize)
            outCount_ = 0; // cannot happen with slices of at most 1024 frames; never overrun
        effects_->process(inAccum_.data() + consumed, outAccum_.data() + outCount_, bypassed);
        outCount_ += n_;
        inCount_ -= n_;
        consumed += n_;
    }
    if (inCount_ > 0 && consumed > 0)
        std::memmove(inAccum_.data(), inAccum_.data() + consumed, sizeof(float) * size_t(inCount_));
}

// Until a whole slice of processed samples waits, the output stays silent and
// what waits is kept for the next slice, so the delay stays constant.
void AudioOperations::giveOutput(float* out, int frames, float gain)
{
    if (outCount_ < frames) {
        silence(out, frames);
        return;
    }
    const int channels = outputChannels_;
    for (int i = 0; i < frames; ++i) {
        const float v = outAccum_[size_t(i)] * gain;
        float* frame = out + size_t(i) * size_t(channels);
        for (int c = 0; c < channels; ++c)
            frame[c] = v;
    }
    outCount_ -= frames;
    if (outCount_ > 0)
        std::memmove(outAccum_.data(), outAccum_.data() + frames, sizeof(float) * size_t(outCount_));
}

void AudioOperations::silence(float* out, int frames)
{
    if (out && frames > 0)
        std::fill_n(out, size_t(frames) * size_t(outputChannels_), 0.0f);
}

// The end of a run, inside a cycle: files closed (the recording's header
// completed), token back, audioStop(). RtAudio stops the stream when the
// callback returns 1; it stays open until the next releaseAudio().
void AudioOperations::stopPath()
{
    resetCall();
    if (!claimRun())
        return;
    closePlayFile();
    closeRecordingOwnedByRun();
    reopenRecord_.store(true);
    busy_.release();
    emit audioStop();
    reportLostRecording();
}

// A recording that failed to write is gone; the window must not take the
// end of the run for an ordinary stop.
void AudioOperations::reportLostRecording()
{
    if (!recordWriteFailed_.exchange(false))
        return;
    errorCode_.store(RecordFileUnwritable);
    emit throwErrorSignal();
}

// ---------------------------------------------------------------------------
// Ending a run from the GUI thread

bool AudioOperations::claimRun()
{
    return runActive_.exchange(false);
}

bool AudioOperations::waitUntilOutsideCycle(int timeoutMs)
{
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + timeoutMs;
    while (inCycle_.load()) {
        if (QDateTime::currentMSecsSinceEpoch() > deadline)
            return false;
        QThread::usleep(500);
    }
    return true;
}

// What the stop path does, for a run claimed on the GUI thread. A cycle that
// had already begun is waited for; one that will not finish leaves the files
// to the next releaseAudio(), which joins the callback thread first.
void AudioOperations::finishRunHere(bool announce)
{
    state_.store(Stopped, std::memory_order_release);
    watchdog_.stop();
    if (waitUntilOutsideCycle(2000)) {
        closePlayFile();
        closeRecordingOwnedByRun();
        reopenRecord_.store(true);
    }
    busy_.release();
    if (announce) {
        emit audioStop();
        reportLostRecording();
    }
}

void AudioOperations::abandonRun(int code)
{
    if (!claimRun())
        return;
    finishRunHere(true);
    if (code != NoError) {
        errorCode_.store(code);
        emit throwErrorSignal();
    }
}

// While a run is active: a stream that RtAudio reported broken, or that has
// not run a cycle for a long while (a JACK server that died, a device that
// was unplugged), ends the run so the window hears of it.
void AudioOperations::watchRun()
{
    if (!runActive_.load()) {
        watchdog_.stop();
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const std::uint64_t cycles = cycles_.load();
    if (cycles != watchedCycles_) {
        watchedCycles_ = cycles;
        lastProgressMs_ = now;
    }
    const qint64 limit = now - runStartedMs_ < kStartGraceMs ? kStartGraceMs : stallLimitMs();
    if (streamFailed_.load() || now - lastProgressMs_ > limit)
        abandonRun(StreamStartFailed);
}

int AudioOperations::stallLimitMs() const
{
    const int rate = std::max(activeRate(), 1);
    const int cycleMs = int(std::max(streamFrames(), 1) * 1000LL / rate);
    return std::max(1500, 8 * cycleMs);
}

void AudioOperations::onRtAudioError(RtAudioError::Type type, const std::string&)
{
    if (type == RtAudioError::WARNING || type == RtAudioError::DEBUG_WARNING)
        return;
    if (AudioOperations* engine = errorListener.load())
        engine->streamFailed_.store(true);
}

// ---------------------------------------------------------------------------
// Latency

long AudioOperations::totalLatencyFrames() const
{
    long frames = deviceLatency_.load() + interfaceExtraLatency_.load();
    if (playbackRun_.load())
        return frames;
    const int block = blockFrames();
    const int cycle = streamFrames();
    if (block > cycle)
        frames += block - cycle;
    if (effects_ && !effects_->passThrough()) {
        frames += effects_->delaySamples();
        if (!bypass())
            frames += effects_->latencySamples();
    }
    return frames;
}

double AudioOperations::totalLatencyMs() const
{
    const int rate = activeRate();
    return rate > 0 ? double(totalLatencyFrames()) * 1000.0 / rate : 0.0;
}

// ---------------------------------------------------------------------------
// Files

bool AudioOperations::isWavName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^.+\\.wav\\z"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(name).hasMatch();
}

bool AudioOperations::setPlayFile(const QString& name)
{
    if (name.isEmpty())
        return false;
    if (isWavName(name)) {
        playFileName_ = name;
        return true;
    }
    errorCode_.store(PlayNameNotWav);
    emit throwErrorSignal();
    return false;
}

bool AudioOperations::setRecordFile(const QString& name)
{
    if (name.isEmpty())
        return false;
    if (isWavName(name)) {
        recordFileName_ = name;
        return true;
    }
    errorCode_.store(SaveNameNotWav);
    emit throwErrorSignal();
    return false;
}

bool AudioOperations::checkPlayFile()
{
    if (playFileName_.isEmpty())
        return false;
    errorCode_.store(NoError);
    state_.store(Stopped, std::memory_order_release);
    reopenPlay_.store(true);
    acquireBusyToken();
    if (readPlayFile(inAccum_.data(), 0) < 1) {
        busy_.release();
        return false;
    }
    playStream_.closeRead();
    playClosed_.store(true);
    emit percentageChanged(0.0f);
    busy_.release();
    return true;
}

bool AudioOperations::startRecording()
{
    if (!runActive_.load() || playbackRun_.load() || recording_.load())
        return false;
    reopenRecord_.store(true);
    if (openRecordFile() >= 1) {
        recording_.store(true, std::memory_order_release);
        // The run may have ended while the file was being opened; then its
        // stop path did not see the recording and it is closed here.
        if (!runActive_.load()) {
            closeRecordingOwnedByRun();
            return false;
        }
        return true;
    }
    // releaseAudio() ends the run: token back, audioStop(), before the error.
    releaseAudio();
    recording_.store(false);
    emit throwErrorSignal();
    return false;
}

// The recording belongs to whichever of the stop path and the GUI thread
// takes the recording flag first; the other leaves the file alone.
void AudioOperations::closeRecordingOwnedByRun()
{
    if (recording_.exchange(false, std::memory_order_acq_rel))
        closeRecordFile();
}

std::string AudioOperations::filePath(const QString& name)
{
    return QFile::encodeName(QDir::toNativeSeparators(name)).toStdString();
}

int AudioOperations::playbackApiNumber() const
{
    return settings_ ? settings_->apiNumber : config.apiNumber;
}

// buffer null: close; reopen flag set: open; otherwise read frames.
int AudioOperations::readPlayFile(float* buffer, int frames)
{
    if (!buffer)
        return closePlayFile();
    if (reopenPlay_.load())
        return openPlayFile();
    if (playClosed_.load())
        return 0;
    int got = playStream_.read(buffer, frames);
    if (got <= 0)
        got = closePlayFile();
    else
        bytesConsumed_ += std::int64_t(got) * playBytesPerFrame_;
    emit percentageChanged(float(bytesConsumed_) / float(fileSize_));
    return got;
}

int AudioOperations::openPlayFile()
{
    reopenPlay_.store(false);
    playClosed_.store(false);
    playStream_.closeRead();
    if (!isWavName(playFileName_)) {
        errorCode_.store(PlayNameNotWav);
        return closePlayFile();
    }
    bytesConsumed_ = 0;
    fileSize_ = std::max<std::int64_t>(QFileInfo(playFileName_).size(), 1);
    if (!playStream_.openRead(filePath(playFileName_)) || !playStream_.hasReadHeader()
        || playStream_.readFormat().sampleRate <= 0 || !playStream_.reserveFrames(kAccumulatorSize)) {
        errorCode_.store(PlayFileUnreadable);
        return closePlayFile();
    }
    const WavFormat& format = playStream_.readFormat();
    bytesConsumed_ = playStream_.readDataOffset();
    activeRate_.store(format.sampleRate);
    playBytesPerFrame_ = std::max(format.bytesPerFrame(), 1);
    if (!AudioApi::acceptsPlaybackRate(playbackApiNumber(), format.sampleRate)) {
        errorCode_.store(PlayRateUnsupported);
        return 0;
    }
    emit percentageChanged(float(bytesConsumed_) / float(fileSize_));
    return 1;
}

int AudioOperations::closePlayFile()
{
    playStream_.closeRead();
    playClosed_.store(true);
    emit percentageChanged(0.0f);
    return 0;
}

// buffer null: close; reopen flag set: open; otherwise write frames.
int AudioOperations::writeRecordFile(const float* buffer, int frames)
{
    if (!buffer)
        return closeRecordFile();
    if (reopenRecord_.load())
        return openRecordFile();
    if (frames <= 0 || recordClosed_.load())
        return 0;
    if (!recordStream_.write(buffer, frames)) {
        // A recording that cannot be completed is not kept half-written.
        closeRecordFile();
        std::remove(recordPath_.c_str());
        recording_.store(false, std::memory_order_release);
        recordWriteFailed_.store(true);
        return 0;
    }
    headerRefresher_.framesWritten(frames);
    return frames;
}

int AudioOperations::openRecordFile()
{
    recordClosed_.store(false);
    reopenRecord_.store(false);
    headerRefresher_.close();
    recordStream_.closeWrite();
    if (!isWavName(recordFileName_)) {
        errorCode_.store(RecordNameNotWav);
        return closeRecordFile();
    }
    recordPath_ = filePath(recordFileName_);
    if (!recordStream_.openWrite(recordPath_, activeRate()) || !recordStream_.reserveFrames(kAccumulatorSize)) {
        errorCode_.store(RecordFileUnwritable);
        return closeRecordFile();
    }
    headerRefresher_.open(recordPath_, activeRate());
    return std::max(blockFrames(), 1);
}

int AudioOperations::closeRecordFile()
{
    recordClosed_.store(true);
    // The refresher lets go first, so the writer's final header is the last word.
    headerRefresher_.close();
    recordStream_.closeWrite();
    reopenRecord_.store(true);
    return 0;
}
