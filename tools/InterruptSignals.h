#pragma once

#include <atomic>
#include <string>

// Ctrl-C and SIGTERM for a command-line run that writes a temporary file.
//
// The first signal asks the run to stop: requested() turns true, and a system
// call that is waiting (an open that never returns, a read of a stalled
// file) is interrupted rather than resumed, so the run gets to clean up.
// A second signal ends the process at once with status 130, removing the
// temporary file named by watchTemporaryFile first.
//
// Threads: install and watchTemporaryFile on the main thread, which is the
// thread the handler runs on; requested() from anywhere.
namespace InterruptSignals {

constexpr int kExitStatus = 130;

void install();
const std::atomic<bool>& requested();
// The file a second signal removes; "" when there is none (any more).
void watchTemporaryFile(const std::string& path);

}  // namespace InterruptSignals
