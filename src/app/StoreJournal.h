#pragma once

#include <string>

namespace quobble {

// The crash tests' record of the store's sets: with QUOBBLE_STORE_JOURNAL=FILE in the environment, every set appends
// {"key": k, "value": v, "committed": false} to FILE just before it runs and the same with true once it is committed,
// each line with one write, so a process killed at any moment leaves exactly what it had confirmed.
class StoreJournal {
public:
    // Starts the journal named by the environment, if any; false, with `error` set, when it cannot be opened.
    static bool StartFromEnvironment(std::string& error);
};

}  // namespace quobble
