// The leaderboard client's reply reader: any top-list text yields entries, one per line that is an entry and in
// order, each of which the service's own line form gives back unchanged; a whole reply read as the own entry is
// one entry or a refusal with a reason; every entry's place shows as a number and a dot.
#include <string>

#include "base/Log.h"
#include "fuzz/FuzzTarget.h"
#include "services/LeadHighscore.h"
#include "services/LeaderboardsMenu.h"

using namespace quobble;
using quobble::fuzz::FuzzCheck;

namespace {

// The service's reply line for an entry: "id|score|number|name|sequence|place".
std::string Line(const LeadHighscore& e) {
    return std::to_string(e.id) + "|" + std::to_string(e.score) + "|0|" + e.username + "|0|" + std::to_string(e.place);
}

void CheckPlace(const LeadHighscore& e) {
    const std::string text = e.PlaceText();
    FuzzCheck(text.size() >= 2 && text.back() == '.', "a place shows as a number and a dot");
    FuzzCheck(text == std::to_string(static_cast<long long>(e.place) + 1) + ".", "a place shows one above it");
}

}  // namespace

QUOBBLE_FUZZ_TARGET(leaderboard_reply) {
    qb::Log::SetQuiet(true);
    std::size_t lines = 0;
    for (std::size_t from = 0; from <= input.size();) {
        const std::size_t end = input.find('\n', from);
        if ((end == std::string_view::npos ? input.size() : end) > from) ++lines;
        if (end == std::string_view::npos) break;
        from = end + 1;
    }
    constexpr int kMost = 10;
    const auto entries = LeaderboardsMenu::ParseTopList(input, kMost);
    FuzzCheck(entries.size() <= lines, "at most one entry a line");
    FuzzCheck(entries.size() <= static_cast<std::size_t>(kMost), "no more entries than asked for");
    for (const LeadHighscore& e : entries) {
        FuzzCheck(e.username.find('\n') == std::string::npos, "a name holds no line feed");
        CheckPlace(e);
        if (e.username.find('|') != std::string::npos) continue;
        std::string error;
        const auto again = LeadHighscore::Parse(Line(e), error);
        FuzzCheck(again.has_value(), "an entry's own line reads again");
        FuzzCheck(
            again->id == e.id && again->score == e.score && again->place == e.place && again->username == e.username,
            "an entry's own line reads as the same entry");
    }

    std::string error;
    if (const auto own = LeadHighscore::Parse(input, error)) {
        CheckPlace(*own);
    } else {
        FuzzCheck(!error.empty() && error.find('\n') == std::string::npos, "a refusal has a one-line reason");
    }
}
