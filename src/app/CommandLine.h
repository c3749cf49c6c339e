#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quobble {

// The options of the `quobble` command (see the README).
struct Options {
    bool headless = false;
    std::string resources;  // empty: the folder beside the binary, else the source tree's
    std::string dataDir;    // empty: $XDG_DATA_HOME/quobble
    std::optional<unsigned long long> seed;
    std::string now;  // "YYYY-MM-DD HH:MM:SS"
    int width = 540, height = 960;
    std::optional<double> runFor;
    std::string script;
    std::string screenshot;
    bool dumpState = false;
    bool dumpStore = false;
    bool offline = false;
    std::string leaderboardUrl;
    std::string ads = "fill";
    std::string log;
    std::string scene = "Quobble";   // the first scene
    bool autoplay = false;           // the autopilot plays (the demo mode)
    std::string replay;              // a run's record to play back instead of a new run
    std::string recordDir;           // every finished run's record is written here
    std::optional<int> expectScore;  // the score the replayed run claims; another one ends it with kScoreMismatch
    bool buildId = false;            // print the build's identity and stop
    bool help = false;
};

// The longest run --run-for asks for: a day of simulated or real time.
constexpr double kMaxRunFor = 86400;
// The latest last step of a script that runs without --run-for, headless: an hour of simulated time.
constexpr double kMaxScriptWithoutRunFor = 3600;

// The exit code of a replay that played soundly to another score than --expect-score's.
constexpr int kScoreMismatch = 4;

// Parses argv; false with a message naming the bad option. A value is never empty and never another option.
bool ParseCommandLine(const std::vector<std::string>& args, Options& out, std::string& error);
const char* Usage();

}  // namespace quobble
