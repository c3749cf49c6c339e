#pragma once

#include <httplib.h>

#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include "LeaderboardService.h"

namespace lb {

// Carries the service over HTTP with cpp-httplib: every GET goes to the service, one log line per request (codes
// masked) goes to `log`, and a failing store is answered 503.
class LeaderboardServer {
public:
    LeaderboardServer(LeaderboardService& service, std::ostream& log);
    ~LeaderboardServer();

    // Binds the listening socket; port 0 picks a free one. Returns the port, or -1 when it cannot listen.
    int Bind(const std::string& host, int port);
    // Serves until Stop(), on the calling thread.
    void Run();
    // Serves on a thread of its own, for tests and benchmarks; the destructor stops and joins it.
    void Start();
    // Stops accepting and returns Run() once the requests in progress are answered. Safe from any thread, but it
    // does nothing while the accept loop has not started yet: see running().
    void Stop();
    bool running() const;

private:
    void Log(const httplib::Request& request, const httplib::Response& response);

    LeaderboardService& service_;
    std::ostream& log_;
    std::mutex logMutex_;
    httplib::Server server_;
    std::thread thread_;
};

}  // namespace lb
