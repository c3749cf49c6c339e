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
    // Up to `count` entries in order from place `first` on, each with its place.
    virtual std::vector<Entry> Range(std::int64_t first, std::int64_t count) = 0;
    std::vector<Entry> Top(std::int64_t count) { return Range(0, count); }
    virtual std::optional<Entry> Find(std::int64_t id) = 0;
    // An id nobody holds: one more than the largest stored while that is at most kMaxNumber (1 on an empty board),
    // else the smallest free one from 1, so a new player can register while any id is free. Nothing when every id
    // from 1 to kMaxNumber is taken.
    virtual std::optional<std::int64_t> NextId() = 0;
};

}  // namespace lb
