#include "BuiltinAds.h"

#include "economy/Tools.h"

namespace quobble {

void BuiltinAds::Describe(qb::Schema<BuiltinAds>& s) {
    s.Message("ShowRewardedAd", &BuiltinAds::ShowRewardedAd);
}

// The engine's own ad service is not part of this game, so nothing ever sets adIsFinished here.
void BuiltinAds::ShowRewardedAd() {
    Tools::DisplayLog("BuiltinAds",
                      "Error: Rewarded video will not work because the engine's ad service is not enabled.");
}

QB_REGISTER(BuiltinAds);

}  // namespace quobble
