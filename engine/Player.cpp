#include "Player.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr int kChunkFrames = 1024;
// What the reader puts back in the queue after a seek before the callback
// may take again, so the first blocks after a seek never find it short.
constexpr int kRefillChunks = 8;
constexpr auto kReaderNap = std::chrono::milliseconds(5);
constexpr auto kFlushPoll = std::chrono::milliseconds(1);

} // namespace

Player::~Player()
{
    close();
}

bool Player::open(const std::string& path)
{
    close();
    framesTaken_.store(0);
    position_.store(0);
    underruns_.store(0);
    ended_.store(false);
    paused_.store(false);
    seekRequest_.store(kNoSeek);
    refilling_.store(false);
    flushAsked_.store(0);
    flushDone_.store(0);
    if (!file_.openRead(path) || !file_.hasReadHeader() || file_.readFormat().sampleRate <= 0
        || !file_.reserveFrames(kChunkFrames)) {
        file_.closeRead();
        return false;
    }
    format_ = file_.readFormat();
    dataOffset_ = file_.readDataOffset();
    totalFrames_ = file_.readTotalFrames();
    open_ = true;
    return true;
}

void Player::start(int aheadFrames)
{
    queue_.resize(std::size_t(std::max(aheadFrames, kChunkFrames)));
    chunk_.assign(kChunkFrames, 0.0f);
    ended_.store(false);
    // No callback takes yet: a seek asked for before the start needs no flush.
    const std::int64_t seek = seekRequest_.exchange(kNoSeek);
    if (seek != kNoSeek) {
        const std::int64_t target = std::clamp<std::int64_t>(seek, 0, totalFrames_);
        file_.seekReadFrame(target);
        position_.store(target);
    }
    while (!ended_.load() && readAhead()) {
    }
    stopping_.store(false);
    readerServing_.store(true);
    reader_ = std::thread(&Player::readerLoop, this);
}

void Player::requestSeek(std::int64_t frame)
{
    seekRequest_.store(std::max<std::int64_t>(frame, 0));
    // The reader has ended (or is ending) with the file: a new one serves the seek.
    if (reader_.joinable() && !readerServing_.exchange(true)) {
        reader_.join();
        reader_ = std::thread(&Player::readerLoop, this);
    }
}

// Reads one chunk when the queue has room for it; false when it has none.
bool Player::readAhead()
{
    if (queue_.freeSpace() < chunk_.size())
        return false;
    const int got = std::max(file_.read(chunk_.data(), int(chunk_.size())), 0);
    queue_.push(chunk_.data(), std::size_t(got));
    if (got < int(chunk_.size()))
        ended_.store(true, std::memory_order_release);
    return true;
}

// The reader ends once the whole file is in the queue (a thread that is
// not needed does not linger into the stream's stop). A seek asked for just
// then is not lost: whichever of the reader and requestSeek() first turns
// readerServing_ back on serves it (see requestSeek).
void Player::readerLoop()
{
    while (!stopping_.load(std::memory_order_acquire)) {
        const std::int64_t seek = seekRequest_.exchange(kNoSeek);
        if (seek != kNoSeek) {
            carryOutSeek(seek);
            continue;
        }
        if (!ended_.load(std::memory_order_relaxed)) {
            if (!readAhead())
                std::this_thread::sleep_for(kReaderNap);
            continue;
        }
        readerServing_.store(false);
        if (seekRequest_.load() == kNoSeek || readerServing_.exchange(true))
            return;
    }
}

void Player::carryOutSeek(std::int64_t frame)
{
    const std::int64_t target = std::clamp<std::int64_t>(frame, 0, totalFrames_);
    refilling_.store(true, std::memory_order_release);
    seekTarget_.store(target, std::memory_order_relaxed);
    const std::uint32_t asked = flushAsked_.load(std::memory_order_relaxed) + 1;
    flushAsked_.store(asked, std::memory_order_release);
    // Only the callback may empty the queue; until it has, nothing is pushed.
    while (flushDone_.load(std::memory_order_acquire) != asked) {
        if (stopping_.load(std::memory_order_acquire))
            return;
        std::this_thread::sleep_for(kFlushPoll);
    }
    file_.seekReadFrame(target);
    ended_.store(false, std::memory_order_release);
    for (int i = 0; i < kRefillChunks && !ended_.load(std::memory_order_relaxed) && readAhead(); ++i) {
    }
    refilling_.store(false, std::memory_order_release);
}

// In the callback: drops what was read before the seek and moves the
// position to its target.
void Player::answerFlush(std::uint32_t asked)
{
    queue_.discardAll();
    position_.store(seekTarget_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    flushDone_.store(asked, std::memory_order_release);
}

int Player::take(float* out, int frames)
{
    if (frames <= 0)
        return 0;
    if (refilling_.load(std::memory_order_acquire)) {
        const std::uint32_t asked = flushAsked_.load(std::memory_order_acquire);
        if (flushDone_.load(std::memory_order_relaxed) != asked)
            answerFlush(asked);
        std::fill_n(out, frames, 0.0f);
        return frames;
    }
    if (paused_.load(std::memory_order_relaxed)) {
        std::fill_n(out, frames, 0.0f);
        return frames;
    }
    // The end flag is read first: once it is set, everything the file held
    // is already in the queue.
    const bool ended = ended_.load(std::memory_order_acquire);
    if (!ended && queue_.available() < std::size_t(frames)) {
        std::fill_n(out, frames, 0.0f);
        underruns_.fetch_add(1, std::memory_order_relaxed);
        return frames;
    }
    const int got = int(queue_.pop(out, std::size_t(frames)));
    std::fill(out + got, out + frames, 0.0f);
    framesTaken_.fetch_add(got, std::memory_order_relaxed);
    position_.fetch_add(got, std::memory_order_relaxed);
    return got;
}

void Player::close()
{
    stopping_.store(true, std::memory_order_release);
    if (reader_.joinable())
        reader_.join();
    file_.closeRead();
    queue_.clear();
    open_ = false;
}
