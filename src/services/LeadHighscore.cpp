/*
 * Turns one reply line of the leaderboard service into an entry: the line is cut at its bars, then
 * the three number fields go through ReadInt, and one bad number rejects the whole line with a
 * reason.
 */
#include "LeadHighscore.h"

#include <array>
#include <cctype>
#include <charconv>

namespace quobble {

namespace {

bool Blank(char c) {
    // isspace is undefined for negative values, which a plain char can hold for non-ASCII bytes.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::optional<int> ReadInt(std::string_view text) {
    while (!text.empty() && Blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && Blank(text.back()))
        text.remove_suffix(1);
    // from_chars reads a minus sign but not a plus sign.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12x" fails although from_chars reads 12; a number beyond
    // int fails through ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<LeadHighscore> LeadHighscore::Parse(std::string_view line, std::string& error) {
    std::array<std::string_view, 6> fields;
    std::size_t count = 0;
    for (std::size_t from = 0; count < fields.size();) {
        const std::size_t bar = line.find('|', from);
        // A closing bar still yields a last, empty field: "1|2|3|n|4|" counts as six and fails on
        // its place.
        fields[count++] = line.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from);
        if (bar == std::string_view::npos) break;
        from = bar + 1;
    }
    if (count < fields.size()) {
        error = "fewer than six fields";
        return std::nullopt;
    }
    const auto id = ReadInt(fields[0]), score = ReadInt(fields[1]), place = ReadInt(fields[5]);
    if (!id || !score || !place) {
        error = !id ? "the id is not a number" : !score ? "the score is not a number" : "the place is not a number";
        return std::nullopt;
    }
    return LeadHighscore{*id, *place, std::string(fields[3]), *score};
}

// Counted in 64 bits: a reply may put an entry at the last place an int holds.
std::string LeadHighscore::PlaceText() const {
    return std::to_string(static_cast<long long>(place) + 1) + ".";
}

}  // namespace quobble
