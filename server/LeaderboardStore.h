#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "AddRule.h"
#include "Entry.h"

namespace lb {

// The backend could not be reached or failed; the request is answered 503 and nothing is assumed stored.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the board lives. Ordering is by score, highest first, then by sequence, lowest first. Every call may come
// from any of the server's threads at once.
class LeaderboardStore {
public:
    virtual ~LeaderboardStore() = default;

    // Applies DecideAdd to the stored entry and writes its outcome, as one atomic step.
    virtual AddOutcome Add(const Submission& submission) = 0;
    // The first `count` entries in order, each with its place.
    virtual std::vector<Entry> Top(std::int64_t count) = 0;
    virtual std::optional<Entry> Find(std::int64_t id) = 0;
    // One more than the largest id stored (entries are never removed); 1 on an empty board.
    virtual std::int64_t NextId() = 0;
};

}  // namespace lb
