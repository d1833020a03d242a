#pragma once
// The end of a run as the user sees it: the exit code, and one line on stderr when
// something ended it.

#include <string>

#include "app/session.h"

namespace app {

// Runs the session's loop (headless or in a window) and turns what ends it into the exit
// code: 0, or 1 with "fpsgame: REASON". Out of memory ends the process at once, without
// tearing the engine down: teardown allocates too, and while memory is still short that
// would abort the process instead.
int RunReported(Session& session);
// "fpsgame: REASON" on stderr, on one line.
void ReportError(std::string reason);

}  // namespace app
