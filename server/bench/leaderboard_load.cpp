// Load benchmark of quobble-leaderboard: the service in this process on a loopback port, over SQLite and over a
// private redis-server, driven by a few client threads with a bounded number of requests and a time limit. Prints
// one line per backend and kind (add, read) with the request rate and the latencies, and the same for a bare
// baseline: requests for an unknown path, which the service answers without touching the store. Then the same
// adds and reads again while 1000 hostile sockets are open: a third idle since they connected, a third sending a
// request's head one byte a second, a third kept alive after one request.
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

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

// The hostile sockets, on a thread of their own: each trickling one gets a byte a second, and one the service
// closed is opened again (and counted), so all of them stay open through a phase.
class SlowSockets {
public:
    static constexpr int kCount = 1000;

    explicit SlowSockets(int port) : port_(port) {
        for (int i = 0; i < kCount; ++i)
            sockets_.push_back(Open(i));
        thread_ = std::thread([this] { Trickle(); });
    }
    ~SlowSockets() {
        stop_ = true;
        thread_.join();
        for (int fd : sockets_)
            if (fd >= 0) close(fd);
    }
    int open() const {
        return static_cast<int>(std::count_if(sockets_.begin(), sockets_.end(), [](int fd) { return fd >= 0; }));
    }
    int reopened() const { return reopened_; }

private:
    int Open(int i) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            if (fd >= 0) close(fd);
            return -1;
        }
        std::string first;
        if (i % 3 == 1) first = "GET /lb/" + kPublic + "/pipe/10 HTTP/1.1\r\nHost: lb\r\nX-Slow: ";
        if (i % 3 == 2) first = "GET /lb/" + kPublic + "/pipe/10 HTTP/1.1\r\nHost: lb\r\n\r\n";
        if (!first.empty()) send(fd, first.data(), first.size(), MSG_NOSIGNAL);
        return fd;
    }
    void Trickle() {
        char drain[4096];
        for (int round = 0; !stop_; ++round) {
            // A tenth of the trickling sockets every 100 ms: one byte a second each.
            for (int i = 1 + 3 * (round % 10); i < kCount && !stop_; i += 30) {
                if (sockets_[i] >= 0 && send(sockets_[i], "a", 1, MSG_NOSIGNAL) != 1) {
                    close(sockets_[i]);
                    sockets_[i] = Open(i);
                    ++reopened_;
                }
            }
            // The kept-alive ones read their answer; any socket the service closed is opened again.
            std::vector<pollfd> polls;
            for (int fd : sockets_)
                polls.push_back({fd, POLLIN, 0});
            poll(polls.data(), polls.size(), 100);
            for (int i = 0; i < kCount; ++i) {
                if (polls[i].fd < 0 || !(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                if (recv(sockets_[i], drain, sizeof drain, MSG_DONTWAIT) <= 0) {
                    close(sockets_[i]);
                    sockets_[i] = Open(i);
                    ++reopened_;
                }
            }
        }
    }

    int port_;
    std::vector<int> sockets_;
    std::atomic<bool> stop_{false};
    std::atomic<int> reopened_{0};
    std::thread thread_;
};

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
    const auto add = [&](int t, int) {
        const int id = 1 + static_cast<int>(perThread[t]() % kPlayers);
        return "/lb/" + kPrivate + "/add/" + std::to_string(id) + "/" + std::to_string(1 + perThread[t]() % 100000) +
               "/0/" + Name(id);
    };
    // The client's list load: the top ten, then the player's own entry.
    const auto read = [&](int t, int i) {
        if (i % 2 == 0) return "/lb/" + kPublic + "/pipe/10";
        return "/lb/" + kPublic + "/pipe-get/" + std::to_string(1 + perThread[t]() % kPlayers);
    };
    const Result adds = Drive(port, add);
    Print(backend, "add", adds);
    const Result reads = Drive(port, read);
    Print(backend, "read", reads);
    {
        SlowSockets slow(port);
        Print(backend, "add+slow", Drive(port, add));
        Print(backend, "read+slow", Drive(port, read));
        std::printf("leaderboard %s slow sockets=%d open=%d reopened=%d\n", backend.c_str(), SlowSockets::kCount,
                    slow.open(), slow.reopened());
    }
    std::printf("ratio %s add %.2f read %.2f (baseline rate over backend rate)\n", backend.c_str(),
                (baseline.requests / baseline.seconds) / (adds.requests / adds.seconds),
                (baseline.requests / baseline.seconds) / (reads.requests / reads.seconds));
    std::fflush(stdout);
}

}  // namespace

int main() {
    // The hostile sockets and the service's ends of them are all in this process.
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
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
