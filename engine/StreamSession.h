#pragma once

#include <RtAudio.h>

#include <atomic>
#include <memory>
#include <string>

// One RtAudio stream: creating the library object for an interface, opening,
// starting and closing the stream, and hearing of its failures.
//
// RtAudio reports failures while it opens by throwing, and later ones
// (a server that died, a device that was unplugged) through an error
// callback; both end up as false results or failed(). A JACK server that
// shuts down sets failed() too, and the stream stays for close() to end
// (see JackShutdownHandler.h).
//
// Threads:
//   open, start, close, the geometry readers - the GUI thread.
//   failed                                    - any thread.
// RtAudio's error callback carries no user data: the session that opened a
// stream last is the one it reaches (one engine per process).
class StreamSession {
public:
    struct Request {
        int apiNumber;       // the INI file's numbering (AudioApi)
        int outputDeviceId, outputChannels;
        int inputDeviceId, inputChannels; // inputChannels 0: output only
        int sampleRate;
        unsigned int bufferFrames;
        int numberOfBuffers;
    };

    StreamSession();
    ~StreamSession();
    StreamSession(const StreamSession&) = delete;
    StreamSession& operator=(const StreamSession&) = delete;

    // Opens (without starting) a stream whose cycles go to callback with
    // userData. False when the interface is not available in this build, when
    // RtAudio would silently use another one, or when the stream did not open.
    bool open(const Request& request, RtAudioCallback callback, void* userData);
    // Starts an open stream; false when it did not start.
    bool start();
    // Closes the stream and deletes the library object; RtAudio joins its
    // callback thread, so no cycle runs after this returns.
    void close();

    bool isOpen() const;
    bool isRunning() const;
    bool failed() const { return failed_.load(std::memory_order_acquire); }
    // The library's text for the last open or start that threw; empty when
    // none did. GUI thread.
    const std::string& lastErrorText() const { return lastErrorText_; }

    // What the stream really runs, once open: frames per cycle (the library
    // may impose its own), the devices' latency as the interface reports it
    // (0 when it does not), and whether it is a JACK stream.
    unsigned int framesPerCycle() const { return framesPerCycle_; }
    long reportedLatencyFrames() const;
    bool isJack() const;

private:
    static void onError(RtAudioError::Type type, const std::string& text);

    std::unique_ptr<RtAudio> audio_;
    unsigned int framesPerCycle_ = 0;
    std::atomic<bool> failed_{false};
    std::string lastErrorText_;
};
