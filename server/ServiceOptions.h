#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lb {

// The command line of quobble-leaderboard.
struct ServiceOptions {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string db;         // SQLite file; the default backend
    std::string redisHost;  // set by --redis HOST:PORT, which replaces SQLite
    int redisPort = 0;
    std::string publicCode;
    std::string privateCode;
    std::int64_t pageSize = 10;
    std::string webFolder;                    // --web DIR: the browser build, served beside /lb/
    std::vector<std::string> allowedOrigins;  // --allow-origin, once per origin
    std::string gameUrl;                      // --game-url: the top page's link to the game
    std::string verifier;                     // --verifier GAME: replays submitted records; empty: none here
    int verifierWorkers = 2;                  // --verifier-workers N
    std::int64_t verifierMemoryMb = 2048;     // --verifier-memory MB: a replay's address space; 0: no limit
    bool help = false;

    static const char* Usage();
    // Nothing and `error` set to one line when the arguments are not usable.
    static std::optional<ServiceOptions> Parse(const std::vector<std::string>& args, std::string& error);
};

}  // namespace lb
