#include "app/web/WebRunner.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "ScriptedInput.h"
#include "WebStorage.h"
#include "WebVideo.h"
#include "app/GameConfig.h"
#include "app/Script.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "base/Random.h"
#include "device/AdNetwork.h"
#include "device/RunSettings.h"
#include "input/Input.h"
#include "net/Http.h"
#include "net/Network.h"
#include "render/SceneRenderer.h"
#include "scene/Resources.h"
#include "scene/StateDump.h"
#include "storage/Store.h"
#include "time/Clock.h"
#include "time/DateTime.h"
#include "widgets/UiInput.h"

// The page's hooks (src/app/web/page/loader.js): the loading screen goes once the first frame is drawn, and the
// page learns the exit code. A page driven by a test (driver=1) takes the screenshots.
extern "C" {
void qb_page_started();
void qb_page_exit(int code);
int qb_page_driven();
}

namespace quobble {

namespace {

// Scripted runs advance by this whatever the display's refresh rate, so 60 frames make one second
// of game time on a 144 Hz screen too.
constexpr double kFixedFrame = 1.0 / 60;
constexpr const char* kResources = "/resources";

void PrintJson(const nlohmann::json& j) {
    std::cout << j.dump() << std::endl;
}

// Options that name files or a window of the desktop, which the page has no use for.
std::string Unsupported(const Options& o) {
    if (o.headless) return "--headless";
    if (!o.resources.empty()) return "--resources";
    if (!o.dataDir.empty()) return "--data-dir";
    if (o.width != Options().width || o.height != Options().height) return "--size";
    if (!o.screenshot.empty()) return "--screenshot";
    if (!o.log.empty()) return "--log";
    if (o.autoplay) return "--autoplay";
    return {};
}

}  // namespace

int WebRunner::Start() {
    if (const std::string option = Unsupported(o_); !option.empty()) {
        std::fprintf(stderr, "quobble: %s is not available in the browser (the page fills its window)\n",
                     option.c_str());
        return 2;
    }
    std::vector<ScriptStep> steps;
    if (!PrepareGame(kResources, o_.script, steps)) return 2;
    script_ = std::make_unique<ScriptRunner>(std::move(steps));
    scripted_ = !script_->empty();

    qb::Store::Open(qb::WebStorage::kDataDir);
    qb::Random::Seed(o_.seed ? *o_.seed : static_cast<unsigned long long>(emscripten_get_now() * 1000));
    std::optional<qb::DateTime> now;
    if (!o_.now.empty()) now = qb::DateTime::Parse(o_.now);
    // A script fixes the run as it does headless: simulated time, fixed frames.
    if (scripted_)
        qb::Clock::UseSimulated(now ? *now : qb::Clock::Now());
    else
        qb::Clock::UseReal(now);
    qb::Network::SetReachability(o_.offline ? qb::Reachability::NotReachable : qb::Reachability::ViaLocalAreaNetwork);
    qb::RunSettings::leaderboardUrl = o_.leaderboardUrl;
    qb::RunSettings::ads = o_.ads;
    qb::RunSettings::dataDir = qb::WebStorage::kDataDir;

    backends_.Open(o_, scripted_);
    Wire();
    limit_ = o_.runFor ? *o_.runFor : (scripted_ ? script_->lastTime() + 0.5 : 1e300);
    return 0;
}

void WebRunner::Wire() {
    engine_.pollInput = [this] {
        backends_.BeginFrame();
        if (engine_.scene())
            qb::UiInput::Process(*engine_.scene(), qb::Input::screenWidth(), qb::Input::screenHeight());
    };
    engine_.advance = [](double dt) {
        if (qb::Clock::IsSimulated()) qb::Clock::Advance(dt);
        qb::Http::Poll();
        qb::AdNetwork::Get().Update(dt);
        qb::Audio::Update(dt);
    };
    engine_.render = [this](qb::Scene& s) {
        const double start = emscripten_get_now();
        qb::WebVideo& video = backends_.video();
        qb::SceneRenderer::Draw(s, video);
        video.Present();
        drawMs_ = emscripten_get_now() - start;
        // The page shows this frame until the next one; a driver takes its picture now, while the run waits.
        auto& shots = script_->pendingShots();
        for (const auto& file : shots) {
            std::cout << "quobble: shot " << file << std::endl;
            if (qb_page_driven()) paused_ = true;
        }
        shots.clear();
    };
}

void WebRunner::Frame() {
    if (phase_ == Phase::Done || paused_) return;
    if (phase_ == Phase::Preparing) {
        if (!backends_.video().Ready()) return;
        try {
            engine_.LoadScene(o_.scene);
        } catch (const qb::LoadError& e) {
            std::fprintf(stderr, "quobble: %s\n", e.what());
            Finish(2);
            return;
        }
        phase_ = Phase::Running;
        // Keeps the loading time out of the first step: Play runs at once, so in real time that
        // step is near the 0.0001 s minimum.
        last_ = emscripten_get_now();
        qb_page_started();
    }
    Play();
}

bool WebRunner::Play() {
    const double now = emscripten_get_now();
    if (played_) times_.AddInterval(now - last_);
    // A 16 ms gap gives 0.016 s, while a tab hidden for 3 s gives 0.1 s and not one huge step.
    const double dt = scripted_ ? kFixedFrame : std::clamp((now - last_) / 1000, 1e-4, 0.1);
    last_ = now;
    played_ = true;
    const auto frame = [&](double seconds) {
        // Cleared so that a frame without a render call counts wholly as other work. With 9 ms in
        // all and 6 ms of drawing, 3 and 6 are recorded.
        drawMs_ = 0;
        const double start = emscripten_get_now();
        engine_.Frame(seconds);
        const double total = emscripten_get_now() - start;
        times_.Add(total - drawMs_, drawMs_);
        if (script_->TakeDump()) PrintJson(qb::StateDump::Collect());
    };
    // Sums of 1/60 can land a hair under the limit; the 1e-9 margin keeps that from costing an
    // extra frame.
    if (!ending_ && elapsed_ < limit_ - 1e-9 && !engine_.quitRequested()) {
        if (!RunSteps(elapsed_)) return false;
        frame(dt);
        elapsed_ += dt;
        return true;
    }
    // Steps due exactly at the end still happen (a final dump or shot), in one more frame.
    if (!ending_) {
        // Set before the last steps run so that they run once; the call after the extra frame goes
        // on to Finish.
        ending_ = true;
        if (!RunSteps(elapsed_)) return false;
        if (script_->dumpPending() || !script_->pendingShots().empty()) {
            frame(kFixedFrame);
            return true;
        }
    }
    if (script_->TakeDump()) PrintJson(qb::StateDump::Collect());
    Finish(0);
    return false;
}

// False means Finish has already run, so Play must return without another frame.
bool WebRunner::RunSteps(double now) {
    if (script_->done()) return true;
    if (script_->RunDue(engine_.scene(), *backends_.scripted(), now)) return true;
    Finish(3);
    return false;
}

void WebRunner::Finish(int code) {
    phase_ = Phase::Done;
    emscripten_cancel_main_loop();
    // As on the desktop, a run that played (to its end or to a step it could not carry out) prints its dumps.
    if (code != 2) {
        if (o_.dumpState) PrintJson(qb::StateDump::Collect());
        if (o_.dumpStore) PrintJson(qb::Store::Dump());
        std::cout << "quobble: frame times " << times_.Summary() << std::endl;
    }
    // The dumps above read the live scene and store, so the shutdown comes after them and the page
    // hears the code last.
    engine_.Shutdown();
    qb_page_exit(code);
}

}  // namespace quobble
