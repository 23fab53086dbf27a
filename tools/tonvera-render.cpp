// tonvera-render: the feedback chain on files, for preparing stimuli and for
// checking what the live chain does to a known signal.

#include "InterruptSignals.h"
#include "RenderJob.h"
#include "RenderOptions.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kExitBadInput = 2;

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
    InterruptSignals::install();
    const RenderOutcome outcome =
        renderFile(parsed.options, &InterruptSignals::requested(), InterruptSignals::watchTemporaryFile);
    if (!outcome.ok) {
        // An interrupted wait fails with its own error ("Interrupted system call").
        if (InterruptSignals::requested().load()) {
            reportError("interrupted; no output written");
            return InterruptSignals::kExitStatus;
        }
        return reportError(outcome.error);
    }
    std::printf("%s\n", outcome.summary.line().c_str());
    return 0;
}
