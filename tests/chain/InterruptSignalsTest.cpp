// The renderer's signal handling in a child process of its own: a first
// signal ends a system call that waits for ever (an open of a FIFO no one
// writes to); a second one ends the process at once and takes the
// temporary file with it.

#include "ChainTestFiles.h"
#include "InterruptSignals.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <chrono>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace chaintest;

namespace {

constexpr int kOpenInterrupted = 42;
constexpr int kOpenReturned = 43;

// True once the process sits in the given system call (Linux's
// /proc/PID/syscall), false after about five seconds.
bool waitUntilBlockedIn(pid_t pid, long call)
{
    for (int i = 0; i < 5000; ++i) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
        long current = -1;
        if (in >> current && current == call)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

int exitStatus(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST(InterruptSignals, FirstSignalEndsAnOpenThatWouldWaitForEver)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe.wav");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InterruptSignals::install();
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        ::_exit(fd < 0 && errno == EINTR && InterruptSignals::requested().load() ? kOpenInterrupted : kOpenReturned);
    }
    const bool blocked = waitUntilBlockedIn(child, SYS_openat);
    ::kill(child, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(child, SIGTERM);  // a second signal ends it, should the first have come too early
    EXPECT_TRUE(blocked) << "the child never waited in open";
    EXPECT_EQ(exitStatus(child), kOpenInterrupted);
}

TEST(InterruptSignals, SecondSignalEndsTheProcessAndRemovesTheTemporaryFile)
{
    TempDir dir;
    const std::string temporary = dir.file(".out.wav.part-1.wav");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InterruptSignals::install();
        InterruptSignals::watchTemporaryFile(temporary);
        writeBytes(temporary, Bytes(100, 1));
        (void)!::write(ready[1], "r", 1);
        for (;;)
            ::pause();  // a run that never gets to look at the flag
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_TRUE(std::filesystem::exists(temporary));
    ::kill(child, SIGTERM);
    ::kill(child, SIGINT);
    EXPECT_EQ(exitStatus(child), InterruptSignals::kExitStatus);
    EXPECT_FALSE(std::filesystem::exists(temporary));
}

}  // namespace
