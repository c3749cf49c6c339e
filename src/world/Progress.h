#pragma once

#include <array>
#include <string>

namespace quobble {

// The achievement and challenge names the road world reports, in the order they are reported. Kept as constants so
// a report builds no text while running.
namespace Progress {
using Names = std::array<std::string, 3>;

inline const Names kMoneyChallenges{"My Money!", "Money Maker!", "Each Penny Counts!"};
inline const Names kPushChallenges{"Clean Your Way!", "Nobody Can Stop Me!", "Leave No One Alive!"};
inline const Names kPushAchievements{"Watch Out!", "Driving Like A Maniac!", "Terminator!"};
inline const Names kTrapPushChallenges{"I Hate Traps!", "Strong Mouse!", "Trap Killer!"};
inline const Names kJumpAchievements{"Avoid Problems!", "Bouncy Bouncy!", "Like A Bunny!"};
inline const Names kJumpChallenges{"You Better Jump!", "Not Today!", "Up And Down!"};
inline const Names kBoostAchievements{"My First Boost!", "Gotta Go Fast!", "Faster Than Light!"};
inline const Names kBoostChallenges{"Late To Work!", "Speeding Ticket!", "Racing Soul!"};

void Achievements(const Names& names);
void Challenges(const Names& names);
}  // namespace Progress

}  // namespace quobble
