#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "HttpLimits.h"
#include "LeaderboardService.h"

namespace lb {

// Carries the service over HTTP/1.1, event-driven: a few I/O threads keep any number of sockets, slow or idle ones
// included, each request bounded by HttpLimits; the service's store calls and file reads run on a pool of workers,
// so a slow store never holds a socket's I/O. One log line per request (codes masked) goes to `log`, and a failing
// store is answered 503. Everything outside "/lb/" comes from the web folder when there is one, each file with a
// "Quobble-Leaderboard: /lb/" header that tells the game's page where its board is.
class LeaderboardServer {
public:
    struct Options {
        HttpLimits limits;
        std::size_t maxConnections = 0;  // 0: as many as the process may open files, less a reserve
        int ioThreads = 2;
        int workers = 8;
        std::string webFolder;                    // served beside "/lb/" (the browser build); empty: none
        std::vector<std::string> allowedOrigins;  // pages elsewhere that may read the board ("*": any)
        // After Stop, replies in progress get this long; connections still open then are closed.
        std::chrono::milliseconds stopGrace{1000};
    };

    LeaderboardServer(LeaderboardService& service, std::ostream& log);
    LeaderboardServer(LeaderboardService& service, std::ostream& log, Options options);
    ~LeaderboardServer();
    LeaderboardServer(const LeaderboardServer&) = delete;
    LeaderboardServer& operator=(const LeaderboardServer&) = delete;

    // Binds the listening socket; port 0 picks a free one. Returns the port, or -1 when it cannot listen.
    int Bind(const std::string& host, int port);
    // Serves until Stop(), on the calling thread and ioThreads - 1 more. True when every connection ended within
    // the grace; false when some work was still running (a store call that hangs) and is left behind.
    bool Run();
    // Serves on threads of its own, for tests and benchmarks; the destructor stops and joins them.
    void Start();
    // Stops accepting, closes idle connections and lets the replies in progress go out. Safe from any thread,
    // also before Run().
    void Stop();
    bool running() const;
    // False when the web folder of the options is not a folder.
    bool webFolderUsable() const;

private:
    struct Core;
    std::unique_ptr<Core> core_;
};

}  // namespace lb
