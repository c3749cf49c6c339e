#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "LeaderboardStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace lb {

// The board in one SQLite file, for a single service process: one connection behind a mutex, every add in its own
// write transaction, and only bound parameters in statements. The verification queue is a table beside the board,
// served to the process's own pool of verifier workers.
class SqliteStore final : public LeaderboardStore {
public:
    // Opens or creates the file; throws StoreError when it cannot be used.
    explicit SqliteStore(const std::string& path);
    ~SqliteStore() override;

    AddOutcome Add(const Submission& submission) override;
    std::vector<Entry> Range(std::int64_t first, std::int64_t count) override;
    std::optional<Entry> Find(std::int64_t id) override;
    std::optional<std::int64_t> NextId() override;

    RecordOutcome QueueRecord(std::int64_t id, std::int64_t score, const std::string& record) override;
    std::optional<RecordJob> TakeRecord(const std::string& worker, std::chrono::milliseconds wait,
                                        std::chrono::milliseconds reclaimAfter) override;
    void FinishRecord(const RecordJob& job, const std::string& reason) override;
    Verification VerificationOf(std::int64_t id) override;
    std::optional<std::string> VerifiedRun(std::int64_t id) override;
    std::vector<Entry> VerifiedRange(std::int64_t first, std::int64_t count) override;

private:
    struct Close {
        void operator()(sqlite3* db) const;
    };
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

    Statement Prepare(const char* sql);
    void Execute(const char* sql);
    [[noreturn]] void Fail(const char* what);
    std::optional<Entry> FindLocked(std::int64_t id);
    void PlaceLocked(Entry& entry);
    std::vector<Entry> Rows(sqlite3_stmt* statement, std::int64_t first, std::int64_t count);

    std::mutex mutex_;
    std::condition_variable queued_;      // a record was queued
    std::unique_ptr<sqlite3, Close> db_;  // declared before the statements, so it is closed after them
    Statement find_, place_, top_, insert_, raise_, rename_, nextSequence_, nextId_, firstGap_;
    Statement queue_, take_, finish_, verification_, run_, verifiedTop_;
};

}  // namespace lb
