#pragma once

#include <cstdint>
#include <string>

namespace lb {

// Ids, scores and counts fit the game client's int.
inline constexpr std::int64_t kMaxNumber = 2147483647;

// One player's row on the board.
struct Entry {
    std::int64_t id = 0;
    std::int64_t score = 0;     // the best score submitted for this id
    std::int64_t extra = 0;     // the add request's second number, kept together with the best score
    std::string name;           // as submitted (unescaped UTF-8); made safe only when shown
    std::int64_t sequence = 0;  // when the best score arrived, counted over all adds: equal scores rank earlier first
    std::int64_t place = 0;     // 0-based rank, filled in by reads
    bool verified = false;      // the score's run was replayed by the verifier and reached it
};

// One add request, already checked.
struct Submission {
    std::int64_t id = 0;
    std::int64_t score = 0;
    std::int64_t extra = 0;
    std::string name;
};

}  // namespace lb
