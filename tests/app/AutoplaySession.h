#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GameRun.h"
#include "LocalAnalytics.h"
#include "LocalNotifications.h"
#include "app/Autopilot.h"
#include "app/LocalAds.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "base/Random.h"
#include "core/Initialization.h"
#include "device/AdNetwork.h"
#include "device/Analytics.h"
#include "device/EngineAds.h"
#include "device/Notifications.h"
#include "engine/Engine.h"
#include "input/Input.h"
#include "net/Network.h"
#include "scene/Resources.h"
#include "scene/Shared.h"
#include "storage/Store.h"
#include "time/Clock.h"
#include "time/Time.h"
#include "widgets/UiInput.h"

namespace qb::test {

// The shipped game in this process, played by the autopilot: a returning player's data folder of its own (a real
// store, the local analytics and notification files), the local ad network filling, online without a leaderboard,
// the simulated clock at the sessions' moment, the engine stepped at 1/60 s as the headless binary steps it and
// nothing drawn.
class AutoplaySession {
public:
    AutoplaySession(const std::string& name, quobble::Autopilot::Settings settings, std::uint64_t seed)
        : dir(std::filesystem::temp_directory_path() / ("quobble-autoplay-" + std::to_string(getpid()) + "-" + name)),
          pilot(settings) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        MakeReturningPlayer(dir);
        SharedValues::ResetAll();
        Input::Reset();
        UiInput::Reset();
        Input::SetScreenSize(540, 960);
        Log::Clear();
        Log::SetQuiet(true);
        Time::timeScale = 1;
        Time::fixedDeltaTime = 0.02f;
        Resources::SetRoot(QUOBBLE_RESOURCES_DIR);
        Audio::SetResourceRoot(QUOBBLE_RESOURCES_DIR);
        Resources::ClearCache();
        Random::Seed(seed);
        Clock::UseSimulated(*DateTime::Parse(kSessionNow));
        Network::SetReachability(Reachability::ViaLocalAreaNetwork);
        opened = Store::Open(dir);
        Platform platform;
        quobble::AddLocalAds(platform, "fill");
        platform.analytics = std::make_unique<LocalAnalytics>(dir);
        platform.notifications = std::make_unique<LocalNotifications>(dir);
        engine.Install(std::move(platform));
        engine.feedInput = [this] { pilot.Feed(engine); };
    }
    ~AutoplaySession() {
        Stop();
        Store::OpenInMemory();
        SharedValues::ResetAll();
        quobble::Initialization::data.reset();
        Input::Reset();
        Log::SetQuiet(false);
        Resources::ClearCache();
        std::filesystem::remove_all(dir);
    }
    AutoplaySession(const AutoplaySession&) = delete;
    AutoplaySession& operator=(const AutoplaySession&) = delete;

    void Start() { engine.LoadScene("Quobble"); }
    void Frame() {
        engine.Frame(kFrame);
        simulated += kFrame;
    }
    // Ends the scene and the backends; the store is closed, so its file can be read afresh.
    void Stop() {
        if (stopped) return;
        stopped = true;
        engine.Adopt(nullptr);
        Notifications::Set(nullptr);
        Analytics::Set(nullptr);
        AdNetwork::Set(nullptr);
        EngineAds::Set(nullptr);
        Store::Close();
    }

    static constexpr double kFrame = 1.0 / 60;

    std::filesystem::path dir;
    bool opened = false;
    quobble::Autopilot pilot;
    Engine engine;
    double simulated = 0;  // seconds of play so far

private:
    bool stopped = false;
};

}  // namespace qb::test
