#include "app/Backends.h"

#include <SDL.h>

#include <cstdio>

#include "CurlHttpBackend.h"
#include "DesktopUrlOpener.h"
#include "LocalAdNetwork.h"
#include "LocalAnalytics.h"
#include "LocalNotifications.h"
#include "LoggedHaptics.h"
#include "RecordingUrlOpener.h"
#include "ScriptedInput.h"
#include "SdlAudio.h"
#include "SdlHaptics.h"
#include "SdlInput.h"
#include "SdlVideo.h"
#include "SdlWindow.h"
#include "SilentAudio.h"
#include "audio/Audio.h"
#include "device/AdNetwork.h"
#include "device/Analytics.h"
#include "device/EngineAds.h"
#include "device/Haptics.h"
#include "device/Notifications.h"
#include "device/UrlOpener.h"
#include "input/Input.h"
#include "net/Http.h"
#include "scene/Resources.h"
#include "scene/StateDump.h"

namespace quobble {

Backends::Backends() = default;

Backends::~Backends() {
    // The video and audio go before the window whose SDL subsystems they use.
    qb::Video::Set(nullptr);
    qb::Audio::SetBackend(nullptr);
    qb::Haptics::Set(nullptr);
    input_.reset();
}

bool Backends::Open(const Options& o, const std::filesystem::path& dataDir, bool scripted) {
    std::unique_ptr<qb::SdlVideo> video;
    std::unique_ptr<qb::AudioBackend> audio;
    if (o.headless) {
        video = qb::SdlVideo::CreateHeadless(o.width, o.height);
        qb::Input::SetScreenSize(o.width, o.height);
    } else {
        window_ = std::make_unique<qb::SdlWindow>();
        if (!window_->Open(o.width, o.height)) {
            std::fprintf(stderr, "quobble: cannot open a window (%s); run with --headless, or under xvfb-run\n",
                         window_->error().c_str());
            return false;
        }
        video = qb::SdlVideo::CreateForWindow(window_->handle(), true);
        if (video) video->SetInteractive(true);
        audio = qb::SdlAudio::Open();
    }
    if (!video) {
        std::fprintf(stderr, "quobble: cannot create the renderer: %s\n", SDL_GetError());
        return false;
    }
    video->SetResourceRoot(qb::Resources::Root());
    video_ = video.get();
    qb::Video::Set(std::move(video));
    // Without a sound device the game plays on silently, and the dump shows what it would have played.
    if (!audio) {
        audio = std::make_unique<qb::SilentAudio>();
        qb::StateDump::Add("audio", [] {
            auto* silent = dynamic_cast<const qb::SilentAudio*>(&qb::Audio::backend());
            return silent ? silent->Summary() : nlohmann::json();
        });
    }
    qb::Audio::SetBackend(std::move(audio));

    // The desktop's rumble needs SDL's controller support, which a headless run does without.
    if (o.headless)
        qb::Haptics::Set(std::make_unique<qb::LoggedHaptics>());
    else
        qb::Haptics::Set(std::make_unique<qb::SdlHaptics>());

    if (scripted) {
        auto scriptedInput = std::make_unique<qb::ScriptedInput>();
        scripted_ = scriptedInput.get();
        input_ = std::move(scriptedInput);
    } else {
        input_ = std::make_unique<qb::SdlInput>(*window_);
    }

    auto http = std::make_unique<qb::CurlHttpBackend>();
    http->SetSettling(o.headless);
    qb::Http::SetBackend(std::move(http));
    auto ads = std::make_unique<qb::LocalAdNetwork>(o.ads);
    qb::EngineAds::Set(ads->CreateEngineService());
    qb::AdNetwork::Set(std::move(ads));
    // A window is someone at the desktop, whose browser opens addresses; a headless run only notes them.
    if (o.headless)
        qb::UrlOpener::Set(std::make_unique<qb::RecordingUrlOpener>());
    else
        qb::UrlOpener::Set(std::make_unique<qb::DesktopUrlOpener>());
    qb::Analytics::Set(std::make_unique<qb::LocalAnalytics>(dataDir));
    qb::Notifications::Set(std::make_unique<qb::LocalNotifications>(dataDir));
    return true;
}

void Backends::BeginFrame() {
    // A scripted window ignores the mouse but still takes its own events, to stay responsive and closable.
    if (window_ && scripted_) window_->PumpEvents();
    input_->Advance();
    if (window_) {
        const auto& lb = window_->letterbox();
        video_->SetOutputRect(lb.x, lb.y, lb.width, lb.height);
        if (scripted_) qb::Input::SetScreenSize(lb.width, lb.height);
    }
}

bool Backends::quitRequested() const {
    return input_->quitRequested() || (window_ && window_->quitRequested());
}

}  // namespace quobble
