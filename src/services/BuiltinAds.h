#pragma once

#include "scene/Component.h"
#include "scene/Shared.h"

namespace quobble {

// The engine's own rewarded-video service, which this game does not enable.
class BuiltinAds : public qb::Component {
    QB_COMPONENT(BuiltinAds)
public:
    static inline qb::Shared<bool> adIsFinished;

    static void Describe(qb::Schema<BuiltinAds>& s);
    static void ShowRewardedAd();
};

}  // namespace quobble
