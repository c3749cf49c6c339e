/*
 * Calls the matching increase function in Tools once for each name in a set, in array order.
 */
#include "world/Progress.h"

#include "economy/Tools.h"

namespace quobble {

namespace Progress {

void Achievements(const Names& names) {
    for (const std::string& n : names)
        Tools::AchievementIncrease(n);
}

void Challenges(const Names& names) {
    for (const std::string& n : names)
        Tools::ChallengeIncrease(n);
}

}  // namespace Progress

}  // namespace quobble
