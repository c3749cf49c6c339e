#pragma once

#include <string>

#include "storage/Store.h"
#include "time/Clock.h"
#include "time/DateTime.h"

namespace quobble::test {

// The open store of a player who has saved a name and took today's daily gift at `now`, with the clock there: the
// main scene's start then goes straight to the menu. For scenes built in the process (benchmarks too).
inline void StoreReturningPlayer(const std::string& now = "2026-12-23 12:00:00") {
    qb::Clock::UseSimulated(*qb::DateTime::Parse(now));
    qb::Store::SetString("Username", "Tester");
    qb::Store::SetString("DailyGiftPreviousTime", now);
}

}  // namespace quobble::test
