#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

// A fixed-size ring of samples between exactly one producer thread and
// exactly one consumer thread, without locks: each side writes only its own
// index and reads the other's, so neither ever waits for the other.
//
// The storage is allocated by the constructor (or resize, before either side
// runs); push and pop never allocate, lock or make a system call, so the
// audio callback may be either side.
//
// Threads:
//   resize, clear        - while neither side runs (the owner's thread).
//   push, freeSpace      - the producer thread only.
//   pop, discardAll,
//   available            - the consumer thread only (available() is also a
//                          fair estimate from any thread).
//   capacity             - any thread.
class SpscFifo {
public:
    SpscFifo() = default;
    explicit SpscFifo(std::size_t capacity) { resize(capacity); }

    // Room for at least `capacity` samples (a power of two is used).
    void resize(std::size_t capacity)
    {
        std::size_t size = 2;
        while (size < capacity + 1)
            size *= 2;
        ring_.assign(size, 0.0f);
        mask_ = size - 1;
        clear();
    }

    void clear()
    {
        head_.store(0, std::memory_order_relaxed);
        tail_.store(0, std::memory_order_relaxed);
    }

    std::size_t capacity() const { return ring_.empty() ? 0 : ring_.size() - 1; }

    std::size_t available() const
    {
        return (head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire)) & mask_;
    }

    std::size_t freeSpace() const { return capacity() - available(); }

    // Appends up to `count` samples; returns how many fitted.
    std::size_t push(const float* samples, std::size_t count)
    {
        if (ring_.empty())
            return 0;
        const std::size_t head = head_.load(std::memory_order_relaxed);
        const std::size_t tail = tail_.load(std::memory_order_acquire);
        const std::size_t room = capacity() - ((head - tail) & mask_);
        const std::size_t n = std::min(count, room);
        const std::size_t first = std::min(n, ring_.size() - head);
        std::copy_n(samples, first, ring_.data() + head);
        std::copy_n(samples + first, n - first, ring_.data());
        head_.store((head + n) & mask_, std::memory_order_release);
        return n;
    }

    // Takes up to `count` samples into out; returns how many there were.
    std::size_t pop(float* out, std::size_t count)
    {
        if (ring_.empty())
            return 0;
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t head = head_.load(std::memory_order_acquire);
        const std::size_t n = std::min(count, (head - tail) & mask_);
        const std::size_t first = std::min(n, ring_.size() - tail);
        std::copy_n(ring_.data() + tail, first, out);
        std::copy_n(ring_.data(), n - first, out + first);
        tail_.store((tail + n) & mask_, std::memory_order_release);
        return n;
    }

    // Drops every sample the queue holds now; returns how many. The producer
    // may go on pushing meanwhile: what it pushes after this call is kept.
    std::size_t discardAll()
    {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t head = head_.load(std::memory_order_acquire);
        tail_.store(head, std::memory_order_release);
        return (head - tail) & mask_;
    }

private:
    std::vector<float> ring_;
    std::size_t mask_ = 0;
    // Apart, so the two sides do not keep taking each other's cache line.
    alignas(64) std::atomic<std::size_t> head_{0}; // written by the producer
    alignas(64) std::atomic<std::size_t> tail_{0}; // written by the consumer
};
