/*
 * Owns one RtAudio object from open() to close() and folds three kinds of failure into false
 * results and failed_: exceptions, errors RtAudio reports through onError, and a JACK shutdown.
 * open() clears the flag and registers this session as the error listener before it creates the
 * object; start() needs that object. close() only destroys it, so the failure flag, the error text
 * and the cycle size can still be read afterwards.
 */
#include "StreamSession.h"

#include "AudioApi.h"
#include "JackShutdownHandler.h"

namespace {

std::atomic<StreamSession*> errorListener{nullptr};

} // namespace

StreamSession::StreamSession() = default;

StreamSession::~StreamSession()
{
    close();
    // Unregisters only if this session is still the listener; one that opened a stream later keeps
    // its place. The exchange overwrites its first argument on a mismatch, hence the local copy.
    StreamSession* self = this;
    errorListener.compare_exchange_strong(self, nullptr);
}

bool StreamSession::open(const Request& r, RtAudioCallback callback, void* userData)
{
    close();
    lastErrorText_.clear();
    RtAudio::Api api;
    if (!AudioApi::toRtAudio(r.apiNumber, &api) || !AudioApi::isCompiled(r.apiNumber))
        return false;
    failed_.store(false);
    errorListener.store(this);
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
        // RtAudio rewrites frames with the size it really uses, so framesPerCycle_ is taken after
        // the call.
        unsigned int frames = r.bufferFrames;
        audio_->openStream(&output, r.inputChannels > 0 ? &input : nullptr, RTAUDIO_FLOAT32, unsigned(r.sampleRate),
                           &frames, callback, userData, &options, &StreamSession::onError);
        framesPerCycle_ = frames;
        takeJackShutdownNotice(*audio_, failed_);
    } catch (const RtAudioError& error) {
        lastErrorText_ = error.getMessage();
        return false;
    }
    // An error reported through the callback does not throw, so the flag is checked as well.
    return !failed() && audio_->isStreamOpen();
}

bool StreamSession::start()
{
    if (!audio_)
        return false;
    try {
        audio_->startStream();
    } catch (const RtAudioError& error) {
        lastErrorText_ = error.getMessage();
        // The flag stays set until the next open(), so a further start() also returns false.
        failed_.store(true);
    }
    return !failed();
}

void StreamSession::close()
{
    audio_.reset();
}

bool StreamSession::isOpen() const
{
    return audio_ && audio_->isStreamOpen();
}

bool StreamSession::isRunning() const
{
    return audio_ && audio_->isStreamRunning();
}

long StreamSession::reportedLatencyFrames() const
{
    return audio_ ? audio_->getStreamLatency() : 0;
}

bool StreamSession::isJack() const
{
    return audio_ && audio_->getCurrentApi() == RtAudio::UNIX_JACK;
}

void StreamSession::onError(RtAudioError::Type type, const std::string&)
{
    if (type == RtAudioError::WARNING || type == RtAudioError::DEBUG_WARNING)
        return;
    if (StreamSession* session = errorListener.load())
        session->failed_.store(true, std::memory_order_release);
}
