#pragma once

#include <string>

namespace qb {

// Settings of this run from the command line that services read.
struct RunSettings {
    static inline std::string leaderboardUrl;  // base address ending in "/lb/"; empty: none
    static inline std::string ads = "fill";    // the local ad network: fill, nofill or skip
    static inline std::string dataDir;
};

}  // namespace qb
