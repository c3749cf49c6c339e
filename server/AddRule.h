#pragma once

#include <optional>

#include "Entry.h"

namespace lb {

enum class AddOutcome {
    Created,    // a new id: stored with a fresh sequence number
    Raised,     // a higher score: score, second number and name replaced, fresh sequence number
    Renamed,    // not higher: the score stays, the name is replaced
    Unchanged,  // not higher and the same name: nothing to write
    Conflict,   // a registration that would take over someone else's id: refused, nothing written
};

// What an add does to the stored entry for its id (none when the id is new). Every store applies this inside one
// atomic step, so concurrent adds through any number of service processes see each other's results.
//
// The game's client picks a new player's id as one more than the largest id in the top list it downloaded, so it
// can pick the id of an existing player ranked below that list. Its registration is an add with score 0. So: an add
// with score 0 for an existing id whose stored name differs from the submitted one is a Conflict. The owner's own
// score updates carry the stored name (or a score above 0), and re-sending a registration carries the same name;
// both go through.
AddOutcome DecideAdd(const std::optional<Entry>& stored, const Submission& submission);

}  // namespace lb
