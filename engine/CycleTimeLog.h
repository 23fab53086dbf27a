#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// The CPU time of each audio callback cycle, for the benchmarks: the engine
// brackets every cycle with begin()/end() while a log is attached.
//
// Threads: construct and read the results on one thread after the run;
// begin()/end() on the audio callback only (no allocation: the storage is
// reserved up front and extra cycles are counted, not stored).
class CycleTimeLog {
public:
    explicit CycleTimeLog(std::size_t capacity)
        : nanos_(capacity, 0)
    {
    }

    void begin() { startNs_ = threadCpuNanos(); }

    void end()
    {
        const std::uint64_t spent = threadCpuNanos() - startNs_;
        const std::size_t i = count_.load(std::memory_order_relaxed);
        if (i < nanos_.size()) {
            nanos_[i] = spent;
            count_.store(i + 1, std::memory_order_release);
        } else {
            dropped_.fetch_add(1, std::memory_order_relaxed);
        }
    }

    std::size_t count() const { return count_.load(std::memory_order_acquire); }
    std::size_t dropped() const { return dropped_.load(std::memory_order_relaxed); }
    // CPU time of each stored cycle, in nanoseconds.
    std::vector<std::uint64_t> cycles() const
    {
        std::vector<std::uint64_t> stored = nanos_;
        stored.resize(count());
        return stored;
    }

    // CPU time used so far by the calling thread (wall time where the
    // platform has no per-thread CPU clock).
    static std::uint64_t threadCpuNanos();

private:
    std::vector<std::uint64_t> nanos_;
    std::atomic<std::size_t> count_{0};
    std::atomic<std::size_t> dropped_{0};
    std::uint64_t startNs_ = 0; // audio thread only
};
