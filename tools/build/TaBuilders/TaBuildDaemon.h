// The TaBuildDaemon tool:
//   TaBuildDaemon <queue folder> <scratch folder>
// works off a queue of build requests for ever: every five seconds it takes
// the oldest build file ("*.build") of the queue folder (not its
// sub-folders), makes its project paths absolute against the scratch folder,
// runs TaProjectBuilder from the daemon's own folder on it with the scratch
// folder as repository folder, shows what the builder wrote, then deletes the
// request and its key files (TaBuildKeyFilePath: ".pb", ".pem") and empties
// the scratch folder, whatever the build gave. With any other number of
// arguments it prints its usage line and returns 1.
#pragma once

#include "core/TaString.h"

#include <cstdint>

// The queue loop: turns < 0 runs for ever, else that many turns (for tests);
// each turn handles at most one request and then sleeps pollMilliseconds.
// The builder is builderFolder + "TaProjectBuilder". A relative scratch
// folder is taken against the current folder and handed on absolute. A
// scratch folder that is the queue folder, holds it or lies inside it is refused
// (a line on standard error, false) before anything is touched. A queue folder
// that is missing or is not a folder, when the loop starts or at any later
// turn, ends it the same way.
bool TaRunBuildDaemon(const TTaString<char>& queueFolder, const TTaString<char>& scratchFolder,
                      const TTaString<char>& builderFolder, int32_t turns = -1, uint32_t pollMilliseconds = 5000);

// The tool: arguments as main receives them; returns the exit code.
int TaBuildDaemonMain(int argc, const char* const* argv);
