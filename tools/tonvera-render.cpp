// tonvera-render: the feedback chain on files, for preparing stimuli and for
// checking what the live chain does to a known signal.

#include "RenderJob.h"
#include "RenderOptions.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kExitBadInput = 2;
constexpr int kExitInterrupted = 130;

std::atomic<bool> interrupted{false};

extern "C" void onInterrupt(int)
{
    interrupted.store(true, std::memory_order_relaxed);
}

int reportError(const std::string& message)
{
    std::fprintf(stderr, "tonvera-render: %s\n", message.c_str());
    return kExitBadInput;
}

}  // namespace

int main(int argc, char** argv)
{
    const ParsedArguments parsed = parseRenderArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::fputs(renderUsage().c_str(), stdout);
        return 0;
    }
    if (!parsed.error.empty())
        return reportError(parsed.error);

    // An interrupted render removes its temporary file instead of leaving it behind.
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);

    const RenderOutcome outcome = renderFile(parsed.options, &interrupted);
    if (!outcome.ok) {
        const int status = reportError(outcome.error);
        return interrupted.load() ? kExitInterrupted : status;
    }
    std::printf("%s\n", outcome.summary.line().c_str());
    return 0;
}
