#include "app/Backends.h"

#include <SDL.h>

#include <cstdio>
#include <memory>

#include "CurlHttpBackend.h"
#include "DesktopUrlOpener.h"
#include "FolderPictureSharing.h"
#include "LocalAnalytics.h"
#include "LocalNotifications.h"
#include "LoggedHaptics.h"
#include "RecordingUrlOpener.h"
#include "SdlAudio.h"
#include "SdlDisplay.h"
#include "SdlHaptics.h"
#include "SdlInput.h"
#include "SdlVideo.h"
#include "SdlWindow.h"
#include "SilentAudio.h"
#include "app/LocalAds.h"
#include "input/Input.h"
#include "scene/Resources.h"
#include "scene/StateDump.h"

namespace quobble {

namespace {

// The video's part in both: its sprites and fonts from the resources, then whatever the caller does with it.
std::unique_ptr<qb::SdlVideo> Ready(std::unique_ptr<qb::SdlVideo> video, const DesktopBackends::VideoReady& ready) {
    if (!video) {
        std::fprintf(stderr, "quobble: cannot create the renderer: %s\n", SDL_GetError());
        return nullptr;
    }
    video->SetResourceRoot(qb::Resources::Root());
    if (ready) ready(*video);
    return video;
}

// Without a sound device the game plays on silently, and the dump shows what it would have played.
std::unique_ptr<qb::AudioBackend> Silent() {
    qb::StateDump::Add("audio", [] {
        auto* silent = dynamic_cast<const qb::SilentAudio*>(&qb::Audio::backend());
        return silent ? silent->Summary() : nlohmann::json();
    });
    return std::make_unique<qb::SilentAudio>();
}

// What both take from libcurl and the data folder.
void AddDesktopServices(qb::Platform& p, const Options& o, const std::filesystem::path& dataDir) {
    auto http = std::make_unique<qb::CurlHttpBackend>();
    http->SetSettling(o.headless);
    p.http = std::move(http);
    AddLocalAds(p, o.ads);
    p.analytics = std::make_unique<qb::LocalAnalytics>(dataDir);
    p.notifications = std::make_unique<qb::LocalNotifications>(dataDir);
    // Shared pictures go where a desktop user finds pictures; a headless run keeps them in its data folder.
    p.pictureSharing = std::make_unique<qb::FolderPictureSharing>(
        o.headless ? dataDir / "Pictures" : qb::FolderPictureSharing::XdgPicturesFolder());
}

}  // namespace

std::optional<qb::Platform> DesktopBackends::Window(const Options& o, const std::filesystem::path& dataDir,
                                                    bool scripted, const VideoReady& videoReady) {
    auto window = std::make_unique<qb::SdlWindow>();
    if (!window->Open(o.width, o.height)) {
        std::fprintf(stderr, "quobble: cannot open a window (%s); run with --headless, or under xvfb-run\n",
                     window->error().c_str());
        return std::nullopt;
    }
    using Choice = qb::SdlVideo::WindowRenderer;
    const Choice choice = o.renderer == "gl" ? Choice::Gl : o.renderer == "software" ? Choice::Software : Choice::Auto;
    auto made = qb::SdlVideo::CreateForWindow(window->handle(), true, choice);
    if (made) made->SetInteractive(true);
    std::unique_ptr<qb::SdlVideo> video = Ready(std::move(made), videoReady);
    if (!video) return std::nullopt;

    qb::Platform p;
    auto display = std::make_unique<qb::SdlDisplay>(std::move(window), *video);
    if (!scripted) p.input = std::make_unique<qb::SdlInput>(display->window());
    p.display = std::move(display);
    p.video = std::move(video);
    p.audio = qb::SdlAudio::Open();
    if (!p.audio) p.audio = Silent();
    p.haptics = std::make_unique<qb::SdlHaptics>();
    // Someone at the desktop, whose browser opens addresses.
    p.urlOpener = std::make_unique<qb::DesktopUrlOpener>();
    AddDesktopServices(p, o, dataDir);
    return p;
}

std::optional<qb::Platform> DesktopBackends::Headless(const Options& o, const std::filesystem::path& dataDir,
                                                      const VideoReady& videoReady) {
    std::unique_ptr<qb::SdlVideo> video = Ready(qb::SdlVideo::CreateHeadless(o.width, o.height), videoReady);
    if (!video) return std::nullopt;
    // No display: a surface nobody watches, of the size asked for, drawn only for pictures.
    qb::Input::SetScreenSize(o.width, o.height);
    qb::Platform p;
    p.video = std::move(video);
    p.audio = Silent();
    // The desktop's rumble needs SDL's controller support, which a headless run does without.
    p.haptics = std::make_unique<qb::LoggedHaptics>();
    // A headless run only notes the addresses it would open.
    p.urlOpener = std::make_unique<qb::RecordingUrlOpener>();
    AddDesktopServices(p, o, dataDir);
    return p;
}

}  // namespace quobble
