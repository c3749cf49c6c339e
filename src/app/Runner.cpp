#include "app/Runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "ScriptedInput.h"
#include "app/GameConfig.h"
#include "app/StoreJournal.h"
#include "base/Random.h"
#include "base/Text.h"
#include "device/RunSettings.h"
#include "net/Network.h"
#include "scene/SceneLoader.h"
#include "scene/StateDump.h"
#include "storage/Store.h"
#include "time/Clock.h"
#include "time/DateTime.h"

namespace quobble {

namespace {

constexpr double kFixedFrame = 1.0 / 60;
// The last frame of a real-time run, for the steps due at its very end.
constexpr double kLastRealFrame = 0.016;

void PrintJson(const nlohmann::json& j) {
    std::cout << j.dump() << std::endl;
}

}  // namespace

Runner::Runner(const Options& options, RunHost& host) : o_(options), host_(host) {}

Runner::~Runner() = default;

int Runner::Start() {
    std::filesystem::path resources, dataDir;
    if (!host_.Locate(resources, dataDir)) return 2;
    std::vector<ScriptStep> steps;
    if (!PrepareGame(resources, o_.script, steps)) return 2;
    script_ = std::make_unique<ScriptRunner>(std::move(steps));
    fixed_ = host_.FixedFrames(!script_->empty());
    // With fixed frames a script without --run-for runs until its last step: one far away would keep it going for
    // ever.
    if (fixed_ && !o_.runFor && script_->lastTime() > kMaxScriptWithoutRunFor) {
        std::fprintf(stderr, "quobble: %s: the last step, at %g s, lies beyond %g s; give --run-for to run that long\n",
                     qb::OneLine(o_.script).c_str(), script_->lastTime(), kMaxScriptWithoutRunFor);
        return 2;
    }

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
    if (fixed_)
        qb::Clock::UseSimulated(now ? *now : qb::Clock::Now());
    else
        qb::Clock::UseReal(now);
    qb::Network::SetReachability(o_.offline ? qb::Reachability::NotReachable : qb::Reachability::ViaLocalAreaNetwork);
    qb::RunSettings::leaderboardUrl = o_.leaderboardUrl;
    qb::RunSettings::ads = o_.ads;
    qb::RunSettings::dataDir = dataDir.string();

    // The autopilot's taps stand in for the player's, as a script's do.
    const bool scripted = fixed_ || !script_->empty() || o_.autoplay;
    std::optional<qb::Platform> platform = host_.OpenPlatform(scripted);
    if (!platform) return 2;
    if (scripted) {
        auto input = std::make_unique<qb::ScriptedInput>();
        scripted_ = input.get();
        platform->input = std::move(input);
    }
    engine_.Install(std::move(*platform));
    engine_.feedInput = host_.InputFeed(engine_);
    engine_.pictureDrawn = [this](qb::Video& video) {
        for (const auto& file : script_->pendingShots())
            if (!host_.Shot(video, file) && failedShot_.empty()) failedShot_ = file;
        script_->pendingShots().clear();
    };
    // Without --run-for: a real-time run until the player quits; fixed frames until the script is done (and a
    // moment more), or five seconds.
    limit_ = o_.runFor ? *o_.runFor : !fixed_ ? 1e300 : script_->empty() ? 5.0 : script_->lastTime() + 0.5;
    limitFollowsScript_ = !o_.runFor && fixed_ && !script_->empty();
    return 0;
}

bool Runner::Frame() {
    if (over_) return false;
    if (host_.Waiting()) return true;
    // A scene that does not load, the first or a later one, ends the run with its line and no dumps.
    try {
        if (!loaded_) {
            if (!engine_.ready()) return true;
            engine_.LoadScene(o_.scene);
            loaded_ = true;
            last_ = host_.WallSeconds();
            host_.Started();
        }
        return Play();
    } catch (const qb::LoadError& e) {
        std::fprintf(stderr, "quobble: %s\n", e.what());
        loaded_ = false;
        return End(2);
    }
}

bool Runner::Play() {
    const double now = host_.WallSeconds();
    if (played_ && host_.KeepsFrameTimes()) times_.AddInterval((now - last_) * 1000);
    played_ = true;
    const double dt = fixed_ ? kFixedFrame : std::clamp(now - last_, 1e-4, 0.1);
    last_ = now;
    if (!ending_ && elapsed_ < limit_ - 1e-9 && !engine_.quitRequested()) {
        if (!RunSteps()) return End(3);
        // A step waiting for its target moves the script's end, and so the run's.
        if (limitFollowsScript_) limit_ = script_->lastTime() + 0.5;
        const bool shotsWritten = PlayFrame(dt, elapsed_ + dt >= limit_ - 1e-9);
        elapsed_ += dt;
        if (frameDone) frameDone(elapsed_, frameMs_);
        if (!shotsWritten) return End(2);
        if (script_->TakeDump()) PrintJson(qb::StateDump::Collect());
        return true;
    }
    // Steps due exactly at the end still happen (a final dump or shot), in one more frame.
    if (!ending_) {
        ending_ = true;
        if (!RunSteps()) return End(3);
        if (script_->dumpPending() || !script_->pendingShots().empty()) {
            if (!PlayFrame(fixed_ ? kFixedFrame : kLastRealFrame, true)) return End(2);
            if (script_->TakeDump()) PrintJson(qb::StateDump::Collect());
            return true;
        }
    }
    if (script_->TakeDump()) PrintJson(qb::StateDump::Collect());
    return End(0);
}

bool Runner::PlayFrame(double dt, bool last) {
    // Headless frames nobody looks at are not drawn: only those with a shot due, and the last for --screenshot.
    if (!script_->pendingShots().empty() || (last && !o_.screenshot.empty())) engine_.RequestPicture();
    const double start = host_.WallSeconds();
    engine_.Frame(dt);
    frameMs_ = (host_.WallSeconds() - start) * 1000;
    if (host_.KeepsFrameTimes()) times_.Add(frameMs_ - engine_.lastDrawMs(), engine_.lastDrawMs());
    if (failedShot_.empty()) return true;
    // A script's screenshot that cannot be written ends the run as --screenshot's does.
    std::fprintf(stderr, "quobble: cannot write %s\n", qb::OneLine(failedShot_).c_str());
    return false;
}

bool Runner::RunSteps() {
    if (script_->done()) return true;
    return script_->RunDue(engine_.scene(), *scripted_, elapsed_);
}

bool Runner::End(int code) {
    code_ = code;
    over_ = true;
    return false;
}

int Runner::Finish() {
    if (loaded_) {
        if (!o_.screenshot.empty() && !host_.Shot(qb::Video::Get(), o_.screenshot)) {
            std::fprintf(stderr, "quobble: cannot write %s\n", qb::OneLine(o_.screenshot).c_str());
            code_ = code_ ? code_ : 2;
        }
        if (o_.dumpState) PrintJson(qb::StateDump::Collect());
        if (o_.dumpStore) PrintJson(qb::Store::Dump());
        engine_.Shutdown();
    }
    host_.Finished(code_, times_);
    return code_;
}

}  // namespace quobble
