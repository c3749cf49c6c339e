#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LeaderboardStore.h"
#include "Verifier.h"

namespace lb {

// Workers that take records off the store's verification queue, replay each with the Verifier and write the
// verdict back. With Redis the workers of every process on every machine share one queue.
class VerifierPool {
public:
    struct Options {
        int workers = 2;
        std::string name;  // this process's name among the queue's consumers; each worker adds its number
        // A record taken this long ago and not finished is taken again (its worker died): longer than a replay
        // may last.
        std::chrono::milliseconds reclaimAfter{180000};
    };

    // `log` gets one line per verdict; called from the workers.
    VerifierPool(LeaderboardStore& store, const Verifier& verifier, Options options,
                 std::function<void(const std::string&)> log);
    ~VerifierPool();  // stops and joins
    VerifierPool(const VerifierPool&) = delete;
    VerifierPool& operator=(const VerifierPool&) = delete;

    // Ends the workers soon: a replay in progress is killed and its record left queued for the next worker.
    void Stop();

private:
    void Work(const std::string& worker);

    LeaderboardStore& store_;
    const Verifier& verifier_;
    Options options_;
    std::function<void(const std::string&)> log_;
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::atomic<bool> abandon_{false};  // stopping_, for the replays to look at
    std::vector<std::thread> threads_;
};

}  // namespace lb
