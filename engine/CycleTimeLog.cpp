/*
 * Reads the nanosecond clock that begin() and end() subtract; only differences between readings on
 * one thread are meaningful.
 */
#include "CycleTimeLog.h"

#include <chrono>
#if defined(__unix__) || defined(__APPLE__)
#include <time.h>
#endif

std::uint64_t CycleTimeLog::threadCpuNanos()
{
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::uint64_t(ts.tv_sec) * 1000000000ull + std::uint64_t(ts.tv_nsec);
#else
    // steady_clock never runs backwards, so the unsigned difference cannot wrap.
    return std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
#endif
}
