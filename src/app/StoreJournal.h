#pragma once

#include <string>

namespace quobble {

// The crash tests' record of the store's writes: with QUOBBLE_STORE_JOURNAL=FILE in the environment, every set
// appends {"key": k, "value": v} to FILE just before it runs, and every commit {"commit": true} once it is done, each
// line with one write, so a process killed at any moment leaves exactly what it had confirmed. With
// QUOBBLE_STORE_KILL_AT=N as well, the process kills itself with SIGKILL instead of writing the N-th line (counted
// from 1): just before that set, or just after that commit.
class StoreJournal {
public:
    // Starts the journal named by the environment, if any; false, with `error` set, when it cannot be opened or the
    // line number is not a positive whole number.
    static bool StartFromEnvironment(std::string& error);
};

}  // namespace quobble
