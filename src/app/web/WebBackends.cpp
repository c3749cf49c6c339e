#include "app/web/WebBackends.h"

#include "LocalAdNetwork.h"
#include "LocalAnalytics.h"
#include "RecordingUrlOpener.h"
#include "ScriptedInput.h"
#include "WebAudio.h"
#include "WebHttpBackend.h"
#include "WebInput.h"
#include "WebNotifications.h"
#include "WebStorage.h"
#include "WebUrlOpener.h"
#include "WebVideo.h"
#include "audio/Audio.h"
#include "device/AdNetwork.h"
#include "device/Analytics.h"
#include "device/Notifications.h"
#include "device/UrlOpener.h"
#include "input/Input.h"
#include "net/Http.h"
#include "scene/Resources.h"

namespace quobble {

WebBackends::WebBackends() = default;

WebBackends::~WebBackends() {
    qb::WebStorage::Stop();
    input_.reset();
    qb::Video::Set(nullptr);
    qb::Audio::SetBackend(nullptr);
}

void WebBackends::Open(const Options& o, bool scripted) {
    auto video = std::make_unique<qb::WebVideo>(qb::Resources::Root());
    video->Preload();
    video_ = video.get();
    qb::Video::Set(std::move(video));
    qb::Audio::SetBackend(std::make_unique<qb::WebAudio>());

    if (scripted) {
        auto scriptedInput = std::make_unique<qb::ScriptedInput>();
        scripted_ = scriptedInput.get();
        input_ = std::move(scriptedInput);
    } else {
        input_ = std::make_unique<qb::WebInput>(*video_);
    }

    qb::Http::SetBackend(std::make_unique<qb::WebHttpBackend>());
    qb::AdNetwork::Set(std::make_unique<qb::LocalAdNetwork>(o.ads));
    qb::Analytics::Set(std::make_unique<qb::LocalAnalytics>(qb::WebStorage::kDataDir));
    qb::Notifications::Set(std::make_unique<qb::WebNotifications>());
    // A scripted session records the addresses, as a headless run does; a player's opens them in a new tab.
    if (scripted)
        qb::UrlOpener::Set(std::make_unique<qb::RecordingUrlOpener>());
    else
        qb::UrlOpener::Set(std::make_unique<qb::WebUrlOpener>());
    qb::WebStorage::Start();
}

void WebBackends::BeginFrame() {
    const qb::WebLetterbox& box = video_->FitPage();
    qb::Input::SetScreenSize(box.width, box.height);
    input_->Advance();
}

}  // namespace quobble
