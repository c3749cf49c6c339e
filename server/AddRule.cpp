/*
 * Returns the first matching outcome; the conflict test must precede the rename test, which a zero
 * score under another name also passes.
 */
#include "AddRule.h"

namespace lb {

AddOutcome DecideAdd(const std::optional<Entry>& stored, const Submission& submission) {
    if (!stored) return AddOutcome::Created;
    if (submission.score == 0 && submission.name != stored->name) return AddOutcome::Conflict;
    if (submission.score > stored->score) return AddOutcome::Raised;
    if (submission.name != stored->name) return AddOutcome::Renamed;
    return AddOutcome::Unchanged;
}

}  // namespace lb
