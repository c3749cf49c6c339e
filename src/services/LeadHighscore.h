#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quobble {

// One entry of the online top list, as a reply line of the leaderboard service: "id|score|number|name|sequence|place"
// (the second number and the sequence are not used).
struct LeadHighscore {
    int id = 0;
    int place = 0;  // counted from 0 at the top
    std::string username;
    int score = 0;

    // The entry a reply line describes. Numbers are signed decimals with optional white space around them. Nothing,
    // with the reason in `error`, when the line has fewer than six fields or a number field is not a number.
    static std::optional<LeadHighscore> Parse(std::string_view line, std::string& error);

    // The place as the list shows it, counted from 1 and followed by a dot: "1." for the top entry.
    std::string PlaceText() const;
};

}  // namespace quobble
