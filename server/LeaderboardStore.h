#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "AddRule.h"
#include "Entry.h"

namespace lb {

// The backend could not be reached or failed; the request is answered 503 and nothing is assumed stored.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class RecordOutcome {
    Queued,           // waits for a verifier
    UnknownEntry,     // no entry has this id
    NotTheScore,      // the entry's score is another
    AlreadyVerified,  // the entry's score is verified already: the record is not needed
};

// A run's record on its way through the verification queue.
struct RecordJob {
    std::string key;  // the queue's own name for it
    std::int64_t id = 0;
    std::int64_t score = 0;       // the score the record is said to reach
    std::int64_t submission = 0;  // later records for the same id have larger numbers
    std::string record;
};

// Where an entry's verification stands.
struct Verification {
    enum class State { None, Pending, Verified, Refused };
    State state = State::None;
    std::int64_t score = 0;  // the score the last record sent for the entry was said to reach
    std::string reason;      // why it was refused
};

// Where the board lives. Ordering is by score, highest first, then by sequence, lowest first. Every call may come
// from any of the server's threads at once.
class LeaderboardStore {
public:
    virtual ~LeaderboardStore() = default;

    // Applies DecideAdd to the stored entry and writes its outcome, as one atomic step.
    virtual AddOutcome Add(const Submission& submission) = 0;
    // Up to `count` entries in order from place `first` on, each with its place.
    virtual std::vector<Entry> Range(std::int64_t first, std::int64_t count) = 0;
    std::vector<Entry> Top(std::int64_t count) { return Range(0, count); }
    virtual std::optional<Entry> Find(std::int64_t id) = 0;
    // An id nobody holds: one more than the largest stored while that is at most kMaxNumber (1 on an empty board),
    // else the smallest free one from 1, so a new player can register while any id is free. Nothing when every id
    // from 1 to kMaxNumber is taken.
    virtual std::optional<std::int64_t> NextId() = 0;

    // Verification. An entry is verified while its score is the one its last verified record reached; a later
    // raise leaves it unverified until the new best's record is verified.
    //
    // Queues the record of the run that reached `score` for entry `id`, replacing any earlier one of that entry,
    // when the entry holds that score.
    virtual RecordOutcome QueueRecord(std::int64_t id, std::int64_t score, const std::string& record) = 0;
    // The next queued record, waiting up to `wait` for one. `worker` names the taker; a record taken more than
    // `reclaimAfter` ago and never finished (its worker died) is handed out again.
    virtual std::optional<RecordJob> TakeRecord(const std::string& worker, std::chrono::milliseconds wait,
                                                std::chrono::milliseconds reclaimAfter) = 0;
    // The replay's verdict: verified (the record is kept to be watched) when `reason` is empty, else refused with
    // it. A job that a later record of the same entry replaced is only taken off the queue.
    virtual void FinishRecord(const RecordJob& job, const std::string& reason) = 0;
    virtual Verification VerificationOf(std::int64_t id) = 0;
    // The record of a verified entry's run.
    virtual std::optional<std::string> VerifiedRun(std::int64_t id) = 0;
    // Like Range over the verified entries only, each with its place on the whole board.
    virtual std::vector<Entry> VerifiedRange(std::int64_t first, std::int64_t count) = 0;
};

}  // namespace lb
