#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace tvtest {

// A child process the tests start and always bring down within a time limit,
// so a hung tool never hangs the test run.
//
// Owned and driven by one thread.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] (searched in PATH). The child's stdout and stderr go to
    // outputFile (appended), or to /dev/null when it is empty. On Linux the
    // child gets SIGTERM when the starting thread ends, so start it from a
    // thread that outlives it (the test's main thread).
    bool start(const std::vector<std::string>& argv, const std::string& outputFile, std::string* error);

    bool running();
    pid_t pid() const { return pid_; }
    // The exit status as waitpid reports it, once the child has ended.
    int exitStatus() const { return status_; }

    // Waits up to timeoutMs for the child to end on its own.
    bool waitFor(int timeoutMs);

    // SIGTERM, up to graceMs for the child to end, then SIGKILL.
    void terminate(int graceMs);

private:
    pid_t pid_ = -1;
    int status_ = 0;
};

// Runs a command to its end and returns what it printed on stdout; kills it
// after timeoutMs. Returns false when it could not start or ran out of time.
bool runCapturingOutput(const std::vector<std::string>& argv, int timeoutMs, std::string* output,
                        std::string* error = nullptr);

} // namespace tvtest
