#include "BuiltinAds.h"

#include "core/Initialization.h"
#include "device/EngineAds.h"
#include "economy/Tools.h"
#include "services/AdMob.h"
#include "ui/NoInternetConnection.h"

namespace quobble {

void BuiltinAds::Describe(qb::Schema<BuiltinAds>& s) {
    s.Message(
        "ShowRewardedAd", +[] { ShowRewardedAd(); });
}

bool BuiltinAds::ShowRewardedAd() {
    qb::EngineAds& service = qb::EngineAds::Get();
    if (!service.enabled()) {
        Tools::DisplayLog("BuiltinAds",
                          "Error: Rewarded video will not work because the engine's ad service is not enabled.");
        return false;
    }
    const bool shown = service.IsReady() && service.Show([](qb::AdShowResult result) {
        if (result == qb::AdShowResult::Finished) {
            Tools::DisplayLog("BuiltinAds", "Video has been completed. Rewarding player.");
            adIsFinished = true;
        } else {
            Tools::DisplayLog("BuiltinAds", "Video was closed before its end: no reward.");
        }
        AdMob::HandleRewardedVideoClosed();
    });
    if (!shown) {
        Tools::DisplayLog("BuiltinAds", "Error: No rewarded video is ready to be shown.");
        // Offline is the one reason a player can do something about.
        if (!Initialization::IsConnected()) NoInternetConnection::ShowPanel();
        return false;
    }
    Tools::DisplayLog("BuiltinAds", "Rewarded video is shown!");
    return true;
}

QB_REGISTER(BuiltinAds);

}  // namespace quobble
