#include "VerifierPool.h"

namespace lb {

namespace {

// How long a worker waits on an empty queue before it looks whether it should stop.
constexpr std::chrono::milliseconds kPoll{500};

}  // namespace

VerifierPool::VerifierPool(LeaderboardStore& store, const Verifier& verifier, Options options,
                           std::function<void(const std::string&)> log)
    : store_(store), verifier_(verifier), options_(std::move(options)), log_(std::move(log)) {
    for (int i = 0; i < options_.workers; ++i)
        threads_.emplace_back([this, i] { Work(options_.name + "-" + std::to_string(i + 1)); });
}

VerifierPool::~VerifierPool() {
    Stop();
    for (auto& t : threads_)
        t.join();
}

void VerifierPool::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    abandon_ = true;
    stopped_.notify_all();
}

void VerifierPool::Work(const std::string& worker) {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        try {
            const auto job = store_.TakeRecord(worker, kPoll, options_.reclaimAfter);
            if (!job) continue;
            const std::string reason = verifier_.Check(job->record, job->score, &abandon_);
            if (abandon_) return;  // no verdict: the record stays queued
            store_.FinishRecord(*job, reason);
            log_("record of entry " + std::to_string(job->id) + " at " + std::to_string(job->score) +
                 " points: " + (reason.empty() ? "verified" : "refused: " + reason) + " (by " + worker + ")");
        } catch (const StoreError& e) {
            // The store is away: the record stays queued (or is reclaimed); try again in a moment.
            log_(std::string("verifier: store failed: ") + e.what());
            std::unique_lock lock(mutex_);
            stopped_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_; });
        }
    }
}

}  // namespace lb
