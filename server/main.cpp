// quobble-leaderboard: the game's online top list as an HTTP service.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include "LeaderboardServer.h"
#include "LeaderboardService.h"
#include "RedisStore.h"
#include "ServiceOptions.h"
#include "SqliteStore.h"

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

    lb::LeaderboardService service(*store, {options->publicCode, options->privateCode}, options->pageSize);
    lb::LeaderboardServer server(service, std::cerr);
    const int port = server.Bind(options->host, options->port);
    if (port < 0) {
        std::cerr << "quobble-leaderboard: cannot listen on " << options->host << ":" << options->port << "\n";
        return 1;
    }
    std::cout << "quobble-leaderboard: listening on http://" << options->host << ":" << port
              << std::string(lb::LeaderboardService::kBasePath) << " (" << where << ")" << std::endl;

    std::atomic<bool> served{false};
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        // A signal that comes before the accept loop runs finds nothing to stop yet: repeat until Run returns.
        while (!served) {
            server.Stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    server.Run();
    served = true;
    // Run can also end without a signal (the socket failed): wake the stopper so it can be joined.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    std::cerr << "quobble-leaderboard: stopped" << std::endl;
    return 0;
}
