// Load benchmark of quobble-leaderboard: the service in this process on a loopback port, over SQLite and over a
// private redis-server, driven by a few client threads with a bounded number of requests and a time limit. Prints
// one line per backend and kind (add, read) with the request rate and the latencies, and the same for a bare
// baseline: requests for an unknown path, which the service answers without touching the store.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LeaderboardServer.h"
#include "LeaderboardService.h"
#include "RedisProcess.h"
#include "RedisStore.h"
#include "SqliteStore.h"
#include "TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kThreads = 4;
constexpr int kRequestsPerThread = 1500;
constexpr auto kPhaseLimit = std::chrono::milliseconds(1200);
constexpr int kPlayers = 5000;
const std::string kPublic = "benchpublic", kPrivate = "benchprivate";

struct Result {
    std::size_t requests = 0, failures = 0;
    double seconds = 0, p50 = 0, p99 = 0;
};

// Runs `request(thread, i)` (the target to GET) from kThreads clients until each has sent kRequestsPerThread or
// the phase's time is up.
Result Drive(int port, const std::function<std::string(int, int)>& target) {
    std::vector<std::vector<double>> latencies(kThreads);
    std::atomic<std::size_t> failures{0};
    const auto start = Clock::now();
    const auto deadline = start + kPhaseLimit;
    std::vector<std::thread> clients;
    for (int t = 0; t < kThreads; ++t)
        clients.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_url_encode(false);
            for (int i = 0; i < kRequestsPerThread && Clock::now() < deadline; ++i) {
                const std::string path = target(t, i);
                const auto sent = Clock::now();
                const auto reply = client.Get(path.c_str());
                latencies[t].push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                if (!reply || (reply->status != 200 && reply->status != 404)) ++failures;
            }
        });
    for (auto& c : clients)
        c.join();
    Result r;
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const auto& l : latencies)
        all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    r.requests = all.size();
    r.failures = failures;
    if (!all.empty()) {
        r.p50 = all[all.size() / 2];
        r.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    return r;
}

void Print(const std::string& backend, const std::string& kind, const Result& r) {
    std::printf("leaderboard %s %s threads=%d requests=%zu failures=%zu rate=%.0f/s p50_ms=%.3f p99_ms=%.3f\n",
                backend.c_str(), kind.c_str(), kThreads, r.requests, r.failures, r.requests / r.seconds, r.p50, r.p99);
}

std::string Name(int id) {
    return "player%20" + std::to_string(id);
}

Result Baseline(int port) {
    return Drive(port, [](int, int) { return std::string("/lb/nothing-here"); });
}

void Run(const std::string& backend, lb::LeaderboardStore& store, Result& baseline) {
    std::ostringstream log;  // one line per request, like the service's stderr, kept out of the figures' output
    lb::LeaderboardService service(store, {kPublic, kPrivate}, 10);
    lb::LeaderboardServer server(service, log);
    const int port = server.Bind("127.0.0.1", 0);
    server.Start();

    std::mt19937 random(7);
    for (int id = 1; id <= 1000; ++id)
        store.Add({id, static_cast<std::int64_t>(random() % 100000), 0, "seed"});
    if (baseline.requests == 0) {
        baseline = Baseline(port);
        Print("baseline", "unknown-path", baseline);
    }

    std::vector<std::mt19937> perThread;
    for (int t = 0; t < kThreads; ++t)
        perThread.emplace_back(100 + t);
    const Result adds = Drive(port, [&](int t, int) {
        const int id = 1 + static_cast<int>(perThread[t]() % kPlayers);
        return "/lb/" + kPrivate + "/add/" + std::to_string(id) + "/" + std::to_string(1 + perThread[t]() % 100000) +
               "/0/" + Name(id);
    });
    Print(backend, "add", adds);
    // The client's list load: the top ten, then the player's own entry.
    const Result reads = Drive(port, [&](int t, int i) {
        if (i % 2 == 0) return "/lb/" + kPublic + "/pipe/10";
        return "/lb/" + kPublic + "/pipe-get/" + std::to_string(1 + perThread[t]() % kPlayers);
    });
    Print(backend, "read", reads);
    std::printf("ratio %s add %.2f read %.2f (baseline rate over backend rate)\n", backend.c_str(),
                (baseline.requests / baseline.seconds) / (adds.requests / adds.seconds),
                (baseline.requests / baseline.seconds) / (reads.requests / reads.seconds));
    std::fflush(stdout);
}

}  // namespace

int main() {
    Result baseline;
    {
        lb::testing::TempDir dir;
        lb::SqliteStore store(dir.File("bench.sqlite3"));
        Run("sqlite", store, baseline);
    }
    if (!lb::testing::RedisProcess::Available()) {
        std::printf("leaderboard redis skipped: redis-server is not installed\n");
        return 0;
    }
    lb::testing::RedisProcess redis;
    if (redis.port() == 0) {
        std::fprintf(stderr, "redis-server did not start:\n%s\n", redis.Log().c_str());
        return 1;
    }
    lb::RedisStore store("127.0.0.1", redis.port());
    Run("redis", store, baseline);
    return 0;
}
