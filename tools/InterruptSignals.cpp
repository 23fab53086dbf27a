#include "InterruptSignals.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>
#endif

namespace InterruptSignals {

namespace {

std::atomic<bool> stopRequested{false};

// Read by the handler, so plain memory and a lock-free flag: the handler may
// interrupt the main thread anywhere, even halfway through a change, and
// then sees the flag down.
char temporaryPath[4096];
std::atomic<bool> temporaryPathSet{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads this flag");

extern "C" void onSignal(int)
{
    if (!stopRequested.exchange(true)) {
        return;
    }
#ifdef _WIN32
    if (temporaryPathSet.load())
        std::remove(temporaryPath);
    std::_Exit(kExitStatus);
#else
    if (temporaryPathSet.load())
        ::unlink(temporaryPath);
    ::_exit(kExitStatus);
#endif
}

}  // namespace

void install()
{
#ifdef _WIN32
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
#else
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a waiting system call returns EINTR
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

const std::atomic<bool>& requested() { return stopRequested; }

void watchTemporaryFile(const std::string& path)
{
    temporaryPathSet.store(false);
    if (path.empty() || path.size() >= sizeof temporaryPath)
        return;
    std::memcpy(temporaryPath, path.c_str(), path.size() + 1);
    temporaryPathSet.store(true);
}

}  // namespace InterruptSignals
