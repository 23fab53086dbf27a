/*
 * Builds one run record for tests from a mode, an optional client id and a start time; the
 * remaining values are constants, so equal arguments give equal records to compare.
 */
#include "PracticeSampleRun.h"

namespace PracticeTestFiles {

PracticeRun sampleRun(PracticeRun::Mode mode, std::optional<qint64> clientId, const QDateTime& startedUtc)
{
    PracticeRun run;
    run.clientId = clientId;
    run.startedUtc = startedUtc;
    run.durationS = 125.25;
    run.mode = mode;
    run.delayMs = 95;
    run.earDelayMs = 96.5;
    run.pitchPercent = -42;
    run.volumePercent = 77;
    run.algorithm = 1;
    run.compensatedDelay = true;
    run.device = QStringLiteral("USB, headset \"A\" → system");
    run.sampleRateHz = 44100;
    run.xruns = 3;
    // Feedback runs carry an empty path; other modes name a recording.
    run.recordingFile = mode == PracticeRun::Mode::Feedback ? QString() : QStringLiteral("/g/2026-12-14_002.wav");
    return run;
}

}  // namespace PracticeTestFiles
