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
// Pausing and seeking never make the callback wait or allocate. A pause is a
// flag the callback reads: it then gives silence and leaves the queue as it
// is, so a resume goes on from the very next sample. A seek is a request the
// reader thread carries out in three steps, each side touching only its own
// end of the queue:
//   1. the reader raises `refilling_` and asks for a flush (flushAsked_ + 1);
//   2. the callback, seeing the ask, drops what the queue holds, moves the
//      position to the target and answers (flushDone_ = flushAsked_);
//   3. the reader, once answered, repositions the file, refills the queue
//      and lowers `refilling_`.
// While refilling_ is up the callback gives silence (not counted as an
// underrun): nothing from before the seek is heard after it.
//
// Threads:
//   open, start, close     - the GUI thread, while the callback does not take
//                            (open and start before a run's takes begin,
//                            close after they end).
//   setPaused, requestSeek - the GUI thread, at any time (also during a run).
//   take                   - the audio callback only.
//   the reader thread      - started by start, joined by close; the only one
//                            that reads the file meanwhile. It ends when the
//                            file has been read; a later seek (GUI thread)
//                            joins it and starts another.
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
    // Frames of sound in the file (GUI thread, once opened).
    std::int64_t totalFrames() const { return totalFrames_; }

    // Fills the queue with the first `aheadFrames` frames (or the whole
    // file, if shorter) and starts the reader thread that keeps it filled.
    void start(int aheadFrames);

    // Takes the next frames into out. Returns frames, or fewer (the rest of
    // out zeroed) once the file has ended. Should the reader fall behind, out
    // is silence, the underrun counted, and frames returned. Paused or
    // in the middle of a seek: silence, frames returned. Real-time safe.
    int take(float* out, int frames);

    // Holds the sound where it is (true) or lets it go on (false).
    void setPaused(bool paused) { paused_.store(paused, std::memory_order_relaxed); }
    bool isPaused() const { return paused_.load(std::memory_order_relaxed); }
    // Asks the reader thread to go on from that frame (clamped to the file).
    // The newest request wins; one made before start() is carried out first.
    void requestSeek(std::int64_t frame);

    // Stops the reader thread and closes the file.
    void close();

    // Any thread.
    std::int64_t framesTaken() const { return framesTaken_.load(std::memory_order_relaxed); }
    // The frame of the file the next take starts at (after a seek: its target).
    std::int64_t positionFrames() const { return position_.load(std::memory_order_relaxed); }
    int underruns() const { return underruns_.load(std::memory_order_relaxed); }

private:
    static constexpr std::int64_t kNoSeek = -1;

    void readerLoop();
    bool readAhead();
    void carryOutSeek(std::int64_t frame);
    void answerFlush(std::uint32_t asked);

    WavStream file_; // the reader thread's while it runs
    bool open_ = false;
    WavFormat format_;
    long long dataOffset_ = 0;
    std::int64_t totalFrames_ = 0;
    SpscFifo queue_;
    std::vector<float> chunk_; // the reader's
    std::thread reader_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> ended_{false};
    std::atomic<bool> paused_{false};               // written by the GUI thread
    std::atomic<std::int64_t> seekRequest_{kNoSeek}; // written by the GUI thread, taken by the reader
    // The reader thread is there to serve a seek: cleared by the reader when
    // it ends with the file, set again by whichever of the reader and the
    // GUI thread takes the next seek (the GUI thread by starting a new reader).
    std::atomic<bool> readerServing_{false};
    std::atomic<bool> refilling_{false};            // written by the reader
    std::atomic<std::int64_t> seekTarget_{0};       // written by the reader before it asks
    std::atomic<std::uint32_t> flushAsked_{0};      // written by the reader
    std::atomic<std::uint32_t> flushDone_{0};       // written by the callback
    std::atomic<std::int64_t> framesTaken_{0};      // written by the callback
    std::atomic<std::int64_t> position_{0};         // written by the callback
    std::atomic<int> underruns_{0};
};
