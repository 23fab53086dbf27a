/*
 * Adds the calling thread's kernel and user time on Windows and reads its POSIX CPU clock
 * elsewhere; a failed query gives 0.0 either way.
 */
#include "ThreadCpuClock.h"

#ifdef _WIN32
#include <windows.h>

double threadCpuSeconds()
{
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user))
        return 0.0;
    auto ticks = [](const FILETIME& t) {
        // The cast comes first because shifting a 32-bit value by 32 is undefined.
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return double(ticks(kernel) + ticks(user)) * 100e-9;  // 100 ns units
}

#else
#include <ctime>

double threadCpuSeconds()
{
    timespec ts{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0)
        return 0.0;
    // 2 s and 500000000 ns give 2.5.
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
#endif
