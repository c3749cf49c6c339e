// Verification benchmark: `verify_queue GAME RECORD` with the record of a run (and, beside it, RECORD without its
// extension + ".json", the state the run ended in, whose "score" the run reached). Prints:
//   verify replay      replays of the record one after another: verifications per wall second and per CPU second
//                      of the replaying processes (one core's worth)
//   verify <backend>   a burst of 1000 records posted at once to the service in this process, over SQLite and over a
//                      private redis-server, worked off by a pool of verifier workers: the latency from a record's
//                      submission to its verdict (p50, p99, max), the time the posts took (the replays share the
//                      cores with the service) and the time to drain the burst
#include <httplib.h>
#include <sys/resource.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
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
#include "Verifier.h"
#include "VerifierPool.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReplays = 20;
constexpr int kBurst = 1000;
constexpr int kClients = 4;
const std::string kPublic = "benchpublic", kPrivate = "benchprivate";

double ChildCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int Workers() {
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 3, 2u, 6u));
}

// The burst against one backend: every entry holds the record's score, every record is posted at once.
bool Burst(const std::string& backend, lb::LeaderboardStore& store, const lb::Verifier& verifier,
           const std::string& record, std::int64_t score) {
    for (int id = 1; id <= kBurst; ++id)
        store.Add(lb::Submission{id, score, 0, "Bench" + std::to_string(id)});
    std::ostringstream log;
    lb::LeaderboardService service(store, {kPublic, kPrivate}, 10);
    lb::LeaderboardServer server(service, log);
    const int port = server.Bind("127.0.0.1", 0);
    if (port < 0) return false;
    server.Start();

    std::vector<Clock::time_point> sent(kBurst + 1), done(kBurst + 1);
    std::mutex mutex;
    std::atomic<int> verdicts{0}, refused{0};
    lb::VerifierPool::Options options;
    options.workers = Workers();
    options.name = "bench";
    const auto start = Clock::now();
    lb::VerifierPool pool(store, verifier, options, [&](const std::string& line) {
        // "record of entry ID at SCORE points: verdict (by worker)"
        const auto id = std::atoi(line.c_str() + line.find("entry ") + 6);
        const auto now = Clock::now();
        {
            std::lock_guard lock(mutex);
            if (id >= 1 && id <= kBurst) done[static_cast<std::size_t>(id)] = now;
        }
        if (line.find(": verified") == std::string::npos) ++refused;
        ++verdicts;
    });
    std::vector<std::thread> clients;
    std::atomic<int> failed{0};
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);  // the head and the body go in two writes
            for (int id = 1 + c; id <= kBurst; id += kClients) {
                {
                    std::lock_guard lock(mutex);
                    sent[static_cast<std::size_t>(id)] = Clock::now();
                }
                const auto reply = client.Post(
                    ("/lb/" + kPrivate + "/verify/" + std::to_string(id) + "/" + std::to_string(score)).c_str(), record,
                    "application/octet-stream");
                if (!reply || reply->status != 202) ++failed;
            }
        });
    for (auto& c : clients)
        c.join();
    const double posting = std::chrono::duration<double>(Clock::now() - start).count();
    const auto deadline = Clock::now() + std::chrono::minutes(10);
    while (verdicts < kBurst - failed && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double drain = std::chrono::duration<double>(Clock::now() - start).count();
    pool.Stop();

    std::vector<double> latencies;
    for (int id = 1; id <= kBurst; ++id)
        if (done[id] != Clock::time_point{})
            latencies.push_back(std::chrono::duration<double>(done[id] - sent[id]).count());
    std::sort(latencies.begin(), latencies.end());
    if (latencies.empty()) return false;
    std::printf(
        "verify %s burst=%d workers=%d verdicts=%zu refused=%d failed_posts=%d posting_s=%.2f drain_s=%.2f p50_s=%.2f "
        "p99_s=%.2f max_s=%.2f\n",
        backend.c_str(), kBurst, options.workers, latencies.size(), refused.load(), failed.load(), posting, drain,
        latencies[latencies.size() / 2], latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)],
        latencies.back());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: verify_queue GAME RECORD.qbr (with RECORD.json beside it)\n");
        return 2;
    }
    const std::string game = argv[1], file = argv[2];
    std::ifstream in(file, std::ios::binary);
    const std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ifstream endFile(file.substr(0, file.rfind('.')) + ".json");
    const auto end = nlohmann::json::parse(endFile, nullptr, false);
    if (record.empty() || !end.is_object() || !end["score"].is_number_integer()) {
        std::fprintf(stderr, "verify_queue: no record at %s, or no score beside it\n", file.c_str());
        return 1;
    }
    const std::int64_t score = end["score"].get<std::int64_t>();
    const lb::Verifier verifier(game, lb::Verifier::Limits{});

    const std::string first = verifier.Check(record, score);
    if (!first.empty()) {
        std::fprintf(stderr, "verify_queue: the record does not verify: %s\n", first.c_str());
        return 1;
    }
    const double cpuBefore = ChildCpuSeconds();
    const auto start = Clock::now();
    for (int i = 0; i < kReplays; ++i)
        verifier.Check(record, score);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = ChildCpuSeconds() - cpuBefore;
    std::printf("verify replay replays=%d record_bytes=%zu per_wall_s=%.1f per_cpu_s=%.1f network=%s\n", kReplays,
                record.size(), kReplays / wall, kReplays / cpu, verifier.isolatedNetwork() ? "namespace" : "no-proxy");

    {
        lb::testing::TempDir dir;
        lb::SqliteStore store(dir.File("bench.sqlite3"));
        if (!Burst("sqlite", store, verifier, record, score)) return 1;
    }
    if (!lb::testing::RedisProcess::Available()) {
        std::printf("verify redis skipped: redis-server is not installed\n");
        return 0;
    }
    lb::testing::RedisProcess redis;
    if (redis.port() == 0) return 1;
    lb::RedisStore store("127.0.0.1", redis.port());
    return Burst("redis", store, verifier, record, score) ? 0 : 1;
}
