/*
 * Starts child programs, waits for them within time limits and stops them. A ChildProcess keeps
 * the pid from start() until running(), waitFor() or terminate() is done with the child, and then
 * sets it to -1 so that later calls signal no stale pid. runCapturingOutput() handles a child from
 * start to end in one call and collects its stdout through a pipe. Both use the same helpers,
 * which poll waitpid without blocking.
 */
#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

extern char** environ;

namespace tvtest {

namespace {

using Clock = std::chrono::steady_clock;

// The pointers lead into the strings of argv, which must outlive the result. The exec and spawn
// calls need the closing null pointer.
std::vector<char*> toArgv(const std::vector<std::string>& argv)
{
    std::vector<char*> out;
    for (const auto& a : argv)
        out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// Reaps the child if it has ended; returns true when it has.
bool reap(pid_t pid, int* status)
{
    int st = 0;
    pid_t r = waitpid(pid, &st, WNOHANG);
    if (r == pid) {
        *status = st;
        return true;
    }
    // ECHILD means there is no such child left to wait for, so it counts as ended, and *status
    // keeps its earlier value.
    return r < 0 && errno == ECHILD;
}

bool waitForPid(pid_t pid, int timeoutMs, int* status)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        if (reap(pid, status))
            return true;
        // Tested after the reap, so a timeout of 0 still makes one attempt.
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Asks with SIGTERM first, so the child can clean up, and uses SIGKILL only when graceMs has
// passed.
void killAndReap(pid_t pid, int graceMs, int* status)
{
    kill(pid, SIGTERM);
    if (waitForPid(pid, graceMs, status))
        return;
    kill(pid, SIGKILL);
    // SIGKILL cannot be ignored; this wait only covers the kernel's clean-up.
    waitForPid(pid, 5000, status);
}

} // namespace

ChildProcess::~ChildProcess()
{
    if (pid_ > 0)
        terminate(3000);
}

#ifdef __linux__
namespace {

// Searches PATH in the parent, so that the forked child can call plain execv. With "/usr/bin:/bin"
// the first round ends at the colon, index 8, the second at the size, 13, and from then becomes
// 14, which ends the loop.
std::string findProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t from = 0;
    while (from <= dirs.size()) {
        const size_t to = std::min(dirs.find(':', from), dirs.size());
        const std::string candidate = dirs.substr(from, to - from) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        from = to + 1;
    }
    return std::string();
}

} // namespace

// On Linux the child is told to end with the thread that started it, so a
// test process that is killed (a timeout, a crash) leaves no server behind.
bool ChildProcess::start(const std::vector<std::string>& argv, const std::string& outputFile, std::string* error)
{
    const std::string program = findProgram(argv[0]);
    if (program.empty()) {
        if (error)
            *error = "cannot find " + argv[0];
        return false;
    }
    const char* target = outputFile.empty() ? "/dev/null" : outputFile.c_str();
    // Close-on-exec applies to this descriptor only; the copies dup2 makes as 1 and 2 do not
    // inherit the flag and stay open in the new program.
    const int out = open(target, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0) {
        if (error)
            *error = std::string("cannot open ") + target + ": " + std::strerror(errno);
        return false;
    }
    // Built before the fork, because allocating memory in the child is not async-signal-safe.
    auto args = toArgv(argv);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent ended before prctl took effect, no death signal would ever come; a changed
        // parent pid shows this, and the child quits.
        if (getppid() != parent)
            _exit(127);
        dup2(out, 1);
        dup2(out, 2);
        execv(program.c_str(), args.data());
        // Reached only if execv failed. start() has returned true by then, so the failure shows
        // only as exit status 127.
        _exit(127);
    }
    close(out);
    if (pid < 0) {
        if (error)
            *error = "cannot start " + argv[0] + ": " + std::strerror(errno);
        return false;
    }
    pid_ = pid;
    status_ = 0;
    return true;
}
#else
bool ChildProcess::start(const std::vector<std::string>& argv, const std::string& outputFile, std::string* error)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const char* target = outputFile.empty() ? "/dev/null" : outputFile.c_str();
    posix_spawn_file_actions_addopen(&actions, 1, target, O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    auto args = toArgv(argv);
    pid_t pid = -1;
    // Searches PATH itself and returns the error number instead of setting errno, hence
    // strerror(rc) below.
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (error)
            *error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return false;
    }
    pid_ = pid;
    status_ = 0;
    return true;
}
#endif

bool ChildProcess::running()
{
    if (pid_ <= 0)
        return false;
    if (reap(pid_, &status_)) {
        pid_ = -1;
        return false;
    }
    return true;
}

bool ChildProcess::waitFor(int timeoutMs)
{
    // With no child to wait for, the answer is true at once.
    if (pid_ <= 0)
        return true;
    if (waitForPid(pid_, timeoutMs, &status_)) {
        pid_ = -1;
        return true;
    }
    return false;
}

void ChildProcess::terminate(int graceMs)
{
    if (pid_ <= 0)
        return;
    killAndReap(pid_, graceMs, &status_);
    pid_ = -1;
}

bool runCapturingOutput(const std::vector<std::string>& argv, int timeoutMs, std::string* output,
                        std::string* error)
{
    int fds[2];
    if (pipe(fds) != 0) {
        if (error)
            *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    auto args = toArgv(argv);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or read() would never report the end of the output after
    // the child exits.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        if (error)
            *error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return false;
    }

    output->clear();
    // One deadline covers both reading the output and waiting for the exit.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool timedOut = false;
    while (true) {
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        int pr = poll(&p, 1, left);
        if (pr < 0 && errno == EINTR)
            continue;
        if (pr <= 0) {
            // Zero from poll means the time ran out; a negative result is an error and only ends
            // the reading.
            timedOut = pr == 0;
            break;
        }
        char buf[512];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0)
            break; // end of output: the child closed stdout
        output->append(buf, size_t(n));
    }
    close(fds[0]);

    int status = 0;
    // A child can close stdout before it exits, so it gets the rest of the time to end. The max
    // keeps the timeout from going negative when the deadline has just passed.
    if (timedOut || !waitForPid(pid, std::max(0, int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      deadline - Clock::now()).count())), &status)) {
        killAndReap(pid, 200, &status);
        if (error)
            *error = argv[0] + " did not finish within " + std::to_string(timeoutMs) + " ms";
        return false;
    }
    // True means the child ended in time; its exit status does not affect the result.
    return true;
}

} // namespace tvtest
