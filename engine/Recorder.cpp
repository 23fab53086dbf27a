#include "Recorder.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr int kChunkFrames = 8192;
// Short enough that the queue never holds more than a few cycles' worth in
// steady state, long enough that an idle writer costs nothing.
constexpr auto kWriterNap = std::chrono::milliseconds(10);

} // namespace

Recorder::~Recorder()
{
    close();
}

bool Recorder::open(const std::string& path, int sampleRate)
{
    close();
    path_ = path;
    writeFailed_.store(false);
    framesLost_.store(0);
    framesWritten_.store(0);
    if (!stream_.openWrite(path, sampleRate) || !stream_.reserveFrames(kChunkFrames)) {
        stream_.closeWrite();
        return false;
    }
    refresher_.open(path, sampleRate);
    const double seconds = std::max(bufferSeconds_, 0.01);
    queue_.resize(std::size_t(seconds * std::max(sampleRate, 1)));
    chunk_.assign(kChunkFrames, 0.0f);
    closing_.store(false);
    writer_ = std::thread(&Recorder::writerLoop, this);
    open_.store(true, std::memory_order_release);
    return true;
}

void Recorder::push(const float* samples, int frames)
{
    if (frames <= 0)
        return;
    const std::size_t taken = queue_.push(samples, std::size_t(frames));
    if (taken < std::size_t(frames))
        framesLost_.fetch_add(std::int64_t(frames) - std::int64_t(taken), std::memory_order_relaxed);
}

void Recorder::close()
{
    if (!open_.exchange(false))
        return;
    closing_.store(true, std::memory_order_release);
    writer_.join();
    // The refresher lets go first, so the writer's final header is the last word.
    refresher_.close();
    const bool clean = stream_.closeWrite();
    repairHeaderIfNeeded(clean);
    queue_.clear();
}

void Recorder::writerLoop()
{
    while (!closing_.load(std::memory_order_acquire)) {
        drain();
        std::this_thread::sleep_for(kWriterNap);
    }
    drain();
}

// Everything queued goes to the file; after a failed write what comes is
// taken off the queue and dropped, so the callback never finds it full.
void Recorder::drain()
{
    for (;;) {
        const std::size_t got = queue_.pop(chunk_.data(), chunk_.size());
        if (got == 0)
            return;
        if (writeFailed_.load(std::memory_order_relaxed))
            continue;
        if (!stream_.write(chunk_.data(), int(got))) {
            writeFailed_.store(true, std::memory_order_release);
            continue;
        }
        framesWritten_.fetch_add(std::int64_t(got), std::memory_order_relaxed);
        refresher_.framesWritten(int(got));
    }
}

// A disk that filled up may also refuse the final header; the sizes are
// then taken from what really reached the file, so it still plays.
void Recorder::repairHeaderIfNeeded(bool closedCleanly)
{
    if (closedCleanly && !writeFailed())
        return;
    WavHeaderRefresher repair;
    if (repair.open(path_, 1)) {
        repair.refreshNow();
        repair.close();
    }
}
