#include "app/web/WebBackends.h"

#include <memory>

#include "LocalAnalytics.h"
#include "RecordingUrlOpener.h"
#include "WebAudio.h"
#include "WebDisplay.h"
#include "WebHttpBackend.h"
#include "WebInput.h"
#include "WebNotifications.h"
#include "WebPictureSharing.h"
#include "WebStorage.h"
#include "WebTextEntry.h"
#include "WebUrlOpener.h"
#include "WebVideo.h"
#include "app/LocalAds.h"
#include "device/RunSettings.h"
#include "scene/Resources.h"

namespace quobble {

qb::Platform WebBackends::Browser(const Options& o, bool scripted) {
    qb::Platform p;
    auto video = std::make_unique<qb::WebVideo>(qb::Resources::Root());
    // A player's game starts before its sprites are all decoded; a script's first screenshots show them all.
    video->Preload(scripted);
    // A scripted session keeps the reachability its options set, as the native run does.
    p.display = std::make_unique<qb::WebDisplay>(*video, !scripted && !o.offline);
    if (!scripted) p.input = std::make_unique<qb::WebInput>(*video);
    p.video = std::move(video);
    p.audio = std::make_unique<qb::WebAudio>();
    p.http = std::make_unique<qb::WebHttpBackend>();
    AddLocalAds(p, o.ads);
    // The run's data folder: the page's kept one, or a replay's own, which leaves the player's alone.
    p.analytics = std::make_unique<qb::LocalAnalytics>(qb::RunSettings::dataDir);
    p.notifications = std::make_unique<qb::WebNotifications>();
    // A scripted session records the addresses, as a headless run does; a player's opens them in a new tab.
    if (scripted)
        p.urlOpener = std::make_unique<qb::RecordingUrlOpener>();
    else
        p.urlOpener = std::make_unique<qb::WebUrlOpener>();
    p.pictureSharing = std::make_unique<qb::WebPictureSharing>();
    // A script types into its fields itself.
    if (!scripted) p.textEntry = std::make_unique<qb::WebTextEntry>();
    qb::WebStorage::Start();
    return p;
}

}  // namespace quobble
