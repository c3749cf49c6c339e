#pragma once

#include "CommandLine.h"

namespace quobble {

// Runs the game with the given options and returns the process exit code: 0 done, 2 bad arguments, content or
// configuration, 3 a script step that could not be carried out.
int RunApp(const Options& options);

}  // namespace quobble
