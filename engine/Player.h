#pragma once

#include "SpscFifo.h"
#include "WavStream.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// Plays channel 0 of a WAV file to the audio callback without the callback
// ever touching the disk: a reader thread decodes the file ahead into a
// lock-free queue, and the callback takes from the queue. The end of the
// file is found by the reader; the callback learns of it when the queue runs
// dry after it.
//
// Threads:
//   open, start, close     - the GUI thread, while the callback does not take
//                            (open and start before a run's takes begin,
//                            close after they end).
//   take                   - the audio callback only.
//   the reader thread      - started by start, joined by close; the only one
//                            that reads the file meanwhile.
//   the readers            - any thread.
class Player {
public:
    Player() = default;
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Opens the file and reads its header. False when it cannot be opened or
    // has no usable header (no WAV header, or a sample rate of 0).
    bool open(const std::string& path);
    bool isOpen() const { return open_; }
    // What the header said; kept apart from the file the reader thread reads.
    const WavFormat& format() const { return format_; }
    // File offset of the first sample byte.
    long long dataOffset() const { return dataOffset_; }

    // Fills the queue with the first `aheadFrames` frames (or the whole
    // file, if shorter) and starts the reader thread that keeps it filled.
    void start(int aheadFrames);

    // Takes the next frames into out. Returns frames, or fewer (the rest of
    // out zeroed) once the file has ended. Should the reader fall behind, out
    // is silence, the underrun counted, and frames returned. Real-time safe.
    int take(float* out, int frames);

    // Stops the reader thread and closes the file.
    void close();

    // Any thread.
    std::int64_t framesTaken() const { return framesTaken_.load(std::memory_order_relaxed); }
    int underruns() const { return underruns_.load(std::memory_order_relaxed); }

private:
    void readerLoop();
    bool readAhead();

    WavStream file_; // the reader thread's while it runs
    bool open_ = false;
    WavFormat format_;
    long long dataOffset_ = 0;
    SpscFifo queue_;
    std::vector<float> chunk_; // the reader's
    std::thread reader_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> ended_{false};
    std::atomic<std::int64_t> framesTaken_{0};
    std::atomic<int> underruns_{0};
};
