#pragma once

#include "scene/Component.h"
#include "scene/Shared.h"

namespace quobble {

// The engine's own rewarded-video service, the other provider of the rewarded-video alternation. Its finished flag
// is set when a video it showed played to its end.
class BuiltinAds : public qb::Component {
    QB_COMPONENT(BuiltinAds)
public:
    static inline qb::Shared<bool> adIsFinished{qb::Unlisted("BuiltinAds.adIsFinished")};

    static void Describe(qb::Schema<BuiltinAds>& s);
    // False when no video could be put on the screen.
    static bool ShowRewardedAd();
};

}  // namespace quobble
