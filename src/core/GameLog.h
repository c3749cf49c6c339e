#pragma once

#include <string_view>

namespace quobble {

// The game's tagged log lines, "<b>(Tag)</b> message", written only while the record's settings.showLogs is on.
class GameLog {
public:
    static void Tagged(std::string_view tag, std::string_view message);
};

}  // namespace quobble
