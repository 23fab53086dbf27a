#pragma once

#include "PracticeRun.h"

// A run as the practice tests and the practice benchmark write it; no test
// framework here, so the benchmark can use it too.
namespace PracticeTestFiles {

// A run with every field set to something other than its default.
PracticeRun sampleRun(PracticeRun::Mode mode, std::optional<qint64> clientId, const QDateTime& startedUtc);

}  // namespace PracticeTestFiles
