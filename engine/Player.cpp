#include "Player.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr int kChunkFrames = 1024;
constexpr auto kReaderNap = std::chrono::milliseconds(5);

} // namespace

Player::~Player()
{
    close();
}

bool Player::open(const std::string& path)
{
    close();
    framesTaken_.store(0);
    underruns_.store(0);
    ended_.store(false);
    if (!file_.openRead(path) || !file_.hasReadHeader() || file_.readFormat().sampleRate <= 0
        || !file_.reserveFrames(kChunkFrames)) {
        file_.closeRead();
        return false;
    }
    format_ = file_.readFormat();
    dataOffset_ = file_.readDataOffset();
    open_ = true;
    return true;
}

void Player::start(int aheadFrames)
{
    queue_.resize(std::size_t(std::max(aheadFrames, kChunkFrames)));
    chunk_.assign(kChunkFrames, 0.0f);
    ended_.store(false);
    while (!ended_.load() && readAhead()) {
    }
    stopping_.store(false);
    reader_ = std::thread(&Player::readerLoop, this);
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

void Player::readerLoop()
{
    while (!stopping_.load(std::memory_order_acquire) && !ended_.load(std::memory_order_relaxed)) {
        if (!readAhead())
            std::this_thread::sleep_for(kReaderNap);
    }
}

int Player::take(float* out, int frames)
{
    if (frames <= 0)
        return 0;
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
