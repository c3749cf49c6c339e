#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "LeaderboardStore.h"
#include "RedisConnection.h"

namespace lb {

// The board in Redis, so any number of stateless service processes can share it.
//
// Keys (all carry the hash tag {quobble:lb}, so they sit in one slot of a Redis Cluster):
//   {quobble:lb}:rank          sorted set: member "<19-digit 9223372036854775807 - sequence>:<id>", score = score.
//                              Equal scores order by member; read in reverse, the smaller sequence comes first.
//   {quobble:lb}:entry:<id>    hash: score, extra, name, sequence
//   {quobble:lb}:ids           sorted set: member and score the id, for the largest id
//   {quobble:lb}:sequence      counter: the last sequence number handed out
//   {quobble:lb}:verify        stream: the records waiting for a verifier (id, score, submission, record), read by
//                              the consumer group "verifiers", so workers of every process share them; an entry
//                              a worker took and never acknowledged is claimed again by another after a while
//   {quobble:lb}:verification:<id>  hash: score, state (queued, verified, refused), reason, submission
//   {quobble:lb}:verified      sorted set like rank, of the entries whose score is verified
//   {quobble:lb}:run:<id>      string: the verified record of the entry's best run
//   {quobble:lb}:submission    counter: the last record number handed out
// An add reads its entry under WATCH and writes in MULTI/EXEC, retrying when another add got in between.
class RedisStore final : public LeaderboardStore {
public:
    // Connects once to check the server; throws StoreError when it cannot be reached.
    RedisStore(std::string host, int port);
    ~RedisStore() override;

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
    // A pooled connection for one call; one that failed is dropped instead of going back.
    class Lease {
    public:
        explicit Lease(RedisStore& store);
        ~Lease();
        RedisConnection* operator->() { return connection_.get(); }
        RedisConnection& operator*() { return *connection_; }

    private:
        RedisStore& store_;
        std::unique_ptr<RedisConnection> connection_;
        int exceptions_;
    };

    std::vector<Entry> RankedRange(bool verifiedOnly, std::int64_t first, std::int64_t count);
    std::optional<Entry> ReadEntry(RedisConnection& connection, std::int64_t id);
    bool IsVerified(RedisConnection& connection, const Entry& entry);

    std::string host_;
    int port_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<RedisConnection>> idle_;
};

}  // namespace lb
