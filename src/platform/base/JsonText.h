#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace qb {

// JSON read from the files the game is given, and JSON values shown in messages about them.
class JsonText {
public:
    // Parses a whole document. False, with `out` null, and one line saying where and what is wrong:
    // "parse error at line 2, column 13: syntax error ..." or "parse error at line 3, column 20: number overflow
    // parsing '1e400'" (a number too large for a double is refused like any other bad input).
    static bool Parse(std::string_view text, nlohmann::json& out, std::string& error);
    // The same, refusing first, without building anything, a text whose arrays and objects nest deeper than
    // `maxDepth`: "nested deeper than N levels at line L, column C".
    static bool Parse(std::string_view text, int maxDepth, nlohmann::json& out, std::string& error);

    // A value as a message shows it: at most about kBriefLength characters on one line, nesting below kBriefDepth
    // written as "[...]" or "{...}". Small values read as their JSON text.
    static std::string Brief(const nlohmann::json& value);

    static constexpr std::size_t kBriefLength = 80;
    static constexpr int kBriefDepth = 4;
};

}  // namespace qb
