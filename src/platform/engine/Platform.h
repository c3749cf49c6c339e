#pragma once

#include <memory>

#include "audio/Audio.h"
#include "device/AdNetwork.h"
#include "device/Analytics.h"
#include "device/EngineAds.h"
#include "device/Haptics.h"
#include "device/Notifications.h"
#include "device/PictureSharing.h"
#include "device/UrlOpener.h"
#include "engine/Display.h"
#include "input/Input.h"
#include "input/TextEntry.h"
#include "net/HttpBackend.h"
#include "render/Video.h"

namespace qb {

// A platform as the engine sees it: one backend for each service, made by the app's factory for that platform (a
// window, headless, the browser) and handed to Engine::Install. A backend left empty is the engine's null one (no
// display: a surface nobody watches; no input: nothing but the frame's start).
struct Platform {
    std::unique_ptr<Display> display;
    std::unique_ptr<InputBackend> input;
    std::unique_ptr<Video> video;
    std::unique_ptr<AudioBackend> audio;
    std::unique_ptr<HapticsBackend> haptics;
    std::unique_ptr<HttpBackend> http;
    std::unique_ptr<AdNetwork> ads;
    // The engine's own rewarded videos, which the ad network usually serves (LocalAdNetwork::CreateEngineService).
    std::unique_ptr<EngineAds> engineAds;
    std::unique_ptr<AnalyticsService> analytics;
    std::unique_ptr<NotificationService> notifications;
    std::unique_ptr<UrlOpener> urlOpener;
    // Where a captured picture of the screen goes.
    std::unique_ptr<PictureSharing> pictureSharing;
    // The platform's own text entry over the canvas's input fields (a page's text input); none on most.
    std::unique_ptr<TextEntry> textEntry;
};

}  // namespace qb
