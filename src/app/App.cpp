#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "ScriptedInput.h"
#include "SdlVideo.h"
#include "app/Autopilot.h"
#include "app/Backends.h"
#include "app/CommandLine.h"
#include "app/GameConfig.h"
#include "app/Paths.h"
#include "app/ScriptRunner.h"
#include "app/StoreJournal.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/Text.h"
#include "device/AdNetwork.h"
#include "device/EngineAds.h"
#include "device/RunSettings.h"
#include "input/Input.h"
#include "net/Http.h"
#include "net/Network.h"
#include "render/SceneRenderer.h"
#include "scene/Engine.h"
#include "scene/Resources.h"
#include "scene/StateDump.h"
#include "storage/Store.h"
#include "time/Clock.h"
#include "time/DateTime.h"
#include "widgets/Canvas.h"
#include "widgets/UiInput.h"

namespace quobble {

namespace {

constexpr double kHeadlessFrame = 1.0 / 60;

void PrintJson(const nlohmann::json& j) {
    std::cout << j.dump() << std::endl;
}

// One run of the game: checks what it was given, sets up the backends and plays frames until the time is up, the
// script is done or the window closes.
class Runner {
public:
    Runner(const Options& o, const RunObserver& observer) : o_(o), observer_(observer) {}

    int Run() {
        if (!o_.log.empty() && !qb::Log::SetFile(o_.log)) return 2;
        auto resources = o_.resources.empty() ? DefaultResources() : std::filesystem::path(o_.resources);
        if (!std::filesystem::is_directory(resources)) {
            std::fprintf(stderr, "quobble: no resources folder at %s\n", qb::OneLine(resources.string()).c_str());
            return 2;
        }
        std::vector<ScriptStep> steps;
        if (!PrepareGame(resources, o_.script, steps)) return 2;
        script_ = std::make_unique<ScriptRunner>(std::move(steps));
        // Headless, a script without --run-for runs until its last step: one far away would keep it going for ever.
        if (o_.headless && !o_.runFor && script_->lastTime() > kMaxScriptWithoutRunFor) {
            std::fprintf(stderr,
                         "quobble: %s: the last step, at %g s, lies beyond %g s; give --run-for to run that long\n",
                         qb::OneLine(o_.script).c_str(), script_->lastTime(), kMaxScriptWithoutRunFor);
            return 2;
        }

        const auto dataDir = o_.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o_.dataDir);
        qb::Store::Open(dataDir);
        std::string journalError;
        if (!StoreJournal::StartFromEnvironment(journalError)) {
            std::fprintf(stderr, "quobble: %s\n", qb::OneLine(journalError).c_str());
            return 2;
        }
        qb::Random::Seed(
            o_.seed ? *o_.seed
                    : static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::optional<qb::DateTime> now;
        if (!o_.now.empty()) now = qb::DateTime::Parse(o_.now);
        if (o_.headless)
            qb::Clock::UseSimulated(now ? *now : qb::Clock::Now());
        else
            qb::Clock::UseReal(now);
        qb::Network::SetReachability(o_.offline ? qb::Reachability::NotReachable
                                                : qb::Reachability::ViaLocalAreaNetwork);
        qb::RunSettings::leaderboardUrl = o_.leaderboardUrl;
        qb::RunSettings::ads = o_.ads;

        // The autopilot's taps stand in for the mouse, as a script's do.
        if (!backends_.Open(o_, dataDir, o_.headless || !script_->empty() || o_.autoplay)) return 2;
        if (observer_.videoReady) observer_.videoReady(backends_.video());
        if (o_.autoplay) autopilot_ = std::make_unique<Autopilot>(Autopilot::Settings{true, 0, 0, o_.seed.value_or(1)});

        qb::Engine engine;
        Wire(engine);
        int code = 0;
        try {
            engine.LoadScene(o_.scene);
            code = Loop(engine);
        } catch (const qb::LoadError& e) {
            std::fprintf(stderr, "quobble: %s\n", e.what());
            return 2;
        }
        if (!o_.screenshot.empty() && !backends_.video().SavePng(o_.screenshot)) {
            std::fprintf(stderr, "quobble: cannot write %s\n", qb::OneLine(o_.screenshot).c_str());
            code = code ? code : 2;
        }
        if (o_.dumpState) PrintJson(qb::StateDump::Collect());
        if (o_.dumpStore) PrintJson(qb::Store::Dump());
        engine.Shutdown();
        return code;
    }

private:
    void Wire(qb::Engine& engine) {
        engine.pollInput = [this, &engine] {
            backends_.BeginFrame();
            if (backends_.quitRequested()) engine.RequestQuit();
            if (autopilot_) autopilot_->Feed(engine);
            if (engine.scene()) {
                // The canvas follows the screen (a resized window) before touches are matched to its controls.
                qb::Canvas::LayOut(*engine.scene(), qb::Input::screenWidth(), qb::Input::screenHeight());
                qb::UiInput::Process(*engine.scene(), qb::Input::screenWidth(), qb::Input::screenHeight());
            }
        };
        engine.advance = [](double dt) {
            if (qb::Clock::IsSimulated()) qb::Clock::Advance(dt);
            qb::Http::Poll();
            qb::AdNetwork::Get().Update(dt);
            qb::EngineAds::Get().Update(dt);
            qb::Audio::Update(dt);
        };
        engine.render = [this](qb::Scene& s) {
            auto& shots = script_->pendingShots();
            // Headless frames nobody looks at are not drawn; the last one is, for --screenshot.
            if (!backends_.hasWindow() && !observer_.drawEveryFrame && shots.empty() &&
                !(lastFrame_ && !o_.screenshot.empty()))
                return;
            qb::SdlVideo& video = backends_.video();
            qb::Canvas::LayOut(s, video.Width(), video.Height());
            qb::SceneRenderer::Draw(s, video);
            for (auto& f : shots)
                if (!video.SavePng(f) && failedShot_.empty()) failedShot_ = f;
            shots.clear();
            if (backends_.hasWindow()) video.Present();
        };
    }

    int Loop(qb::Engine& engine) {
        // Headless with no time limit: run until the script is done (and a moment more), or five seconds.
        double limit = o_.runFor ? *o_.runFor : (script_->empty() ? 5.0 : script_->lastTime() + 0.5);
        if (!o_.headless && !o_.runFor) limit = 1e300;
        double elapsed = 0;
        auto last = std::chrono::steady_clock::now();
        while (elapsed < limit - 1e-9) {
            if (!RunSteps(engine, elapsed)) return 3;
            double dt = kHeadlessFrame;
            if (!o_.headless) {
                auto t = std::chrono::steady_clock::now();
                dt = std::min(0.1, std::chrono::duration<double>(t - last).count());
                last = t;
                if (dt <= 0) dt = 1e-4;
            }
            lastFrame_ = elapsed + dt >= limit - 1e-9;
            const auto started = std::chrono::steady_clock::now();
            engine.Frame(dt);
            elapsed += dt;
            if (observer_.frameDone)
                observer_.frameDone(
                    elapsed,
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
            if (!failedShot_.empty()) return ShotFailed();
            if (script_->TakeDump()) PrintJson(qb::StateDump::Collect());
            if (engine.quitRequested()) break;
        }
        // Steps due exactly at the end still happen (a final dump or shot).
        if (!RunSteps(engine, elapsed)) return 3;
        if (script_->dumpPending() || !script_->pendingShots().empty()) {
            lastFrame_ = true;
            engine.Frame(o_.headless ? kHeadlessFrame : 0.016);
        }
        if (!failedShot_.empty()) return ShotFailed();
        if (script_->TakeDump()) PrintJson(qb::StateDump::Collect());
        return 0;
    }

    // A script's screenshot that cannot be written ends the run as --screenshot's does.
    int ShotFailed() {
        std::fprintf(stderr, "quobble: cannot write %s\n", qb::OneLine(failedShot_).c_str());
        return 2;
    }

    bool RunSteps(qb::Engine& engine, double now) {
        if (script_->done()) return true;
        return script_->RunDue(engine.scene(), *backends_.scripted(), now);
    }

    const Options& o_;
    const RunObserver& observer_;
    Backends backends_;
    std::unique_ptr<ScriptRunner> script_;
    std::unique_ptr<Autopilot> autopilot_;
    bool lastFrame_ = false;
    std::string failedShot_;
};

}  // namespace

int RunApp(const Options& options, const RunObserver& observer) {
    return Runner(options, observer).Run();
}

}  // namespace quobble
