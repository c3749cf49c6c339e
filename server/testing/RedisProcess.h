#pragma once

#include <memory>
#include <string>

#include "Subprocess.h"
#include "TempDir.h"

namespace lb::testing {

// Finds a program on PATH; empty when there is none.
std::string FindOnPath(const std::string& program);

// A loopback port that was free a moment ago (bound to port 0, then closed).
int FreeLoopbackPort();

// A private redis-server on a free loopback port, with no persistence and its files in a temporary folder, stopped
// by the destructor. Used by the tests and the load benchmark.
class RedisProcess {
public:
    static bool Available() { return !FindOnPath("redis-server").empty(); }

    // Starts and waits until it answers; port() is 0 when it could not be started.
    RedisProcess();
    ~RedisProcess();
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    int port() const { return port_; }
    // The server's log, for a message when it did not start.
    std::string Log() const;

private:
    bool StartOn(int port);
    void Stop();

    TempDir dir_;
    std::unique_ptr<Subprocess> process_;
    int port_ = 0;
};

}  // namespace lb::testing
