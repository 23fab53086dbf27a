#pragma once

#include <cstdio>
#include <string>

// Keeps the size fields of a WAV recording current while it is being
// written, so a recording cut off by a crash or a power cut still opens in
// ordinary players with everything but its last moments.
//
// It works through a second, unbuffered handle of its own on the file and
// takes the sizes from the file's real length, so it needs nothing of the
// writer and never announces samples still waiting in the writer's buffer.
// It rewrites the two size fields about once a second of audio: two small
// writes at fixed offsets, a cost of the same kind as the writer's own
// buffered writes on the same thread. Nothing is allocated after open().
//
// Threads: open() on the thread that opens the recording (GUI); framesWritten()
// and close() on the thread that writes and closes it (the audio callback, or
// the GUI thread when no stream runs). Never two threads at once: the engine
// hands the recording over between them.
class WavHeaderRefresher {
public:
    WavHeaderRefresher() = default;
    ~WavHeaderRefresher();
    WavHeaderRefresher(const WavHeaderRefresher&) = delete;
    WavHeaderRefresher& operator=(const WavHeaderRefresher&) = delete;

    // Starts looking after the recording at path, written at sampleRate
    // mono 16-bit frames per second behind a 44-byte header. False when the
    // file cannot be opened a second time (the recording still goes on,
    // only without the refresh).
    bool open(const std::string& path, int sampleRate);

    // Counts frames the writer has just written; rewrites the sizes when a
    // second's worth has gone by since the last rewrite.
    void framesWritten(int frames);

    // Rewrites the sizes from the file's current length.
    void refreshNow();

    // Stops looking after the file; call before the writer completes the
    // header itself, so the final header is never overwritten.
    void close();

    bool isOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
    long framesPerRefresh_ = 0;
    long framesSinceRefresh_ = 0;
};
