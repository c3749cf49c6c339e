// quobble-leaderboard: the game's online top list as an HTTP service.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "LeaderboardServer.h"
#include "LeaderboardService.h"
#include "RedisStore.h"
#include "ServiceOptions.h"
#include "SqliteStore.h"
#include "Verifier.h"
#include "VerifierPool.h"

int main(int argc, char** argv) {
    std::string error;
    const auto options = lb::ServiceOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "quobble-leaderboard: " << error << "\n";
        return 2;
    }
    if (options->help) {
        std::cout << lb::ServiceOptions::Usage();
        return 0;
    }

    // SIGTERM and SIGINT are taken by one thread with sigwait, so the server stops from ordinary code. They are
    // blocked before any other thread starts, so every thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::unique_ptr<lb::LeaderboardStore> store;
    std::string where;
    try {
        if (!options->redisHost.empty()) {
            store = std::make_unique<lb::RedisStore>(options->redisHost, options->redisPort);
            where = "redis " + options->redisHost + ":" + std::to_string(options->redisPort);
        } else {
            store = std::make_unique<lb::SqliteStore>(options->db);
            where = "sqlite " + options->db;
        }
    } catch (const lb::StoreError& e) {
        std::cerr << "quobble-leaderboard: " << e.what() << "\n";
        return 1;
    }

    // Every socket is a descriptor: take all the process may have.
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    lb::LeaderboardService service(*store, {options->publicCode, options->privateCode}, options->pageSize,
                                   options->gameUrl);
    lb::LeaderboardServer::Options serverOptions;
    serverOptions.webFolder = options->webFolder;
    serverOptions.allowedOrigins = options->allowedOrigins;
    lb::LeaderboardServer server(service, std::cerr, serverOptions);
    std::optional<lb::Verifier> verifier;
    std::unique_ptr<lb::VerifierPool> verifiers;
    std::mutex logMutex;
    if (!options->verifier.empty()) {
        lb::Verifier::Limits limits;
        limits.memoryBytes = static_cast<std::uint64_t>(options->verifierMemoryMb) << 20;
        verifier.emplace(options->verifier, limits);
        char host[256] = "";
        gethostname(host, sizeof host - 1);
        lb::VerifierPool::Options poolOptions;
        poolOptions.workers = options->verifierWorkers;
        poolOptions.name = std::string(host) + "-" + std::to_string(getpid());
        verifiers = std::make_unique<lb::VerifierPool>(*store, *verifier, poolOptions, [&](const std::string& line) {
            std::lock_guard lock(logMutex);
            std::cerr << line << std::endl;
        });
        std::cerr << "quobble-leaderboard: verifying records with " << options->verifier << " ("
                  << (verifier->isolatedNetwork() ? "each replay in a network namespace of its own"
                                                  : "no network namespace allowed: replays run without proxies")
                  << ")" << std::endl;
    }
    const int port = server.Bind(options->host, options->port);
    if (port < 0) {
        std::cerr << "quobble-leaderboard: cannot listen on " << options->host << ":" << options->port << "\n";
        return 1;
    }
    std::cout << "quobble-leaderboard: listening on http://" << options->host << ":" << port
              << std::string(lb::LeaderboardService::kBasePath) << " (" << where << ")";
    if (!options->webFolder.empty()) std::cout << ", serving " << options->webFolder << " at /";
    std::cout << std::endl;

    std::atomic<bool> served{false};
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (!served) server.Stop();
    });
    const bool clean = server.Run();
    served = true;
    verifiers.reset();  // a replay in progress is killed; its record waits for the next start or another worker
    // Run can also end without a signal (the socket failed): wake the stopper so it can be joined.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    if (!clean) {
        // A worker still waits on the store; its request was never answered, so nothing it does was confirmed.
        std::cerr << "quobble-leaderboard: stopped, a store call left unfinished" << std::endl;
        std::_Exit(0);
    }
    std::cerr << "quobble-leaderboard: stopped" << std::endl;
    return 0;
}
