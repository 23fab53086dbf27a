#pragma once

#include "SpscFifo.h"
#include "WavHeaderRefresher.h"
#include "WavStream.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

// Writes a recording to disk without the audio callback ever touching the
// disk: the callback pushes raw input into a lock-free queue and a writer
// thread of the recorder drains it into a mono 16-bit WAV file.
//
// The queue holds several seconds: a disk that stalls for longer makes the
// callback drop what does not fit (counted, never waited for). The writer
// keeps the header's sizes current about once a second, so a killed process
// leaves a playable file. A write that fails (disk full, medium removed)
// stops the writing and is reported by writeFailed(); what reached the disk
// stays a complete, playable file.
//
// Threads:
//   setBufferSeconds, open, close  - the GUI thread, while the callback does
//                                    not push (before a run's pushes begin,
//                                    after they end).
//   push                           - the audio callback only.
//   the writer thread              - started by open, joined by close; the
//                                    only one that writes the file meanwhile.
//   the readers                    - any thread.
class Recorder {
public:
    static constexpr double kDefaultBufferSeconds = 8.0;

    Recorder() = default;
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // How much audio the queue holds, from the next open on.
    void setBufferSeconds(double seconds) { bufferSeconds_ = seconds; }

    // Creates the file with its header and starts the writer thread. False
    // when the file cannot be created or its header cannot be written.
    bool open(const std::string& path, int sampleRate);
    bool isOpen() const { return open_.load(std::memory_order_acquire); }

    // Queues frames samples; what does not fit is dropped and counted.
    // Real-time safe.
    void push(const float* samples, int frames);

    // Writes what is still queued, completes the header and closes the file.
    void close();

    // Any thread.
    bool writeFailed() const { return writeFailed_.load(std::memory_order_acquire); }
    std::int64_t framesLost() const { return framesLost_.load(std::memory_order_relaxed); }
    std::int64_t framesWritten() const { return framesWritten_.load(std::memory_order_relaxed); }

private:
    void writerLoop();
    void drain();
    void repairHeaderIfNeeded(bool closedCleanly);

    double bufferSeconds_ = kDefaultBufferSeconds;
    std::string path_;
    WavStream stream_;
    WavHeaderRefresher refresher_;
    SpscFifo queue_;
    std::vector<float> chunk_; // the writer thread's
    std::thread writer_;
    std::atomic<bool> open_{false};
    std::atomic<bool> closing_{false};
    std::atomic<bool> writeFailed_{false};
    std::atomic<std::int64_t> framesLost_{0};
    std::atomic<std::int64_t> framesWritten_{0};
};
