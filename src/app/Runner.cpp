#include "app/Runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "ScriptedInput.h"
#include "app/BuildId.h"
#include "app/GameConfig.h"
#include "app/Replay.h"
#include "app/StoreJournal.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/Text.h"
#include "device/RunSettings.h"
#include "net/Network.h"
#include "record/Recorder.h"
#include "record/RunLog.h"
#include "scene/SceneLoader.h"
#include "scene/StateDump.h"
#include "storage/DurableFile.h"
#include "storage/Store.h"
#include "time/Clock.h"
#include "time/DateTime.h"

namespace quobble {

namespace {

constexpr double kFixedFrame = 1.0 / 60;
// A real-time frame due within this much of its time is played now: a display's refresh comes a little early or
// late, and one frame a refresh is what it should get.
constexpr double kFrameSnap = 0.002;

void PrintJson(const nlohmann::json& j) {
    std::cout << j.dump() << std::endl;
}

// A fresh folder of the replay's own under the temporary directory: a replay leaves the player's data alone.
std::filesystem::path ReplayFolder() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path dir =
            (ec ? std::filesystem::path("/tmp") : base) /
            ("quobble-replay-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000007) + "-" +
             std::to_string(attempt));
        if (std::filesystem::create_directory(dir, ec) && !ec) return dir;
    }
    return {};
}

}  // namespace

Runner::Runner(const Options& options, RunHost& host) : o_(options), host_(host) {}

Runner::~Runner() {
    qb::RunLog::Uninstall();
    if (!replayData_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(replayData_, ignored);
    }
}

int Runner::Start() {
    if (!o_.replay.empty() && (!o_.script.empty() || o_.autoplay)) {
        std::fprintf(stderr, "quobble: --replay plays a record's own input: no --script or --autoplay with it\n");
        return 2;
    }
    std::filesystem::path resources, dataDir;
    if (!host_.Locate(resources, dataDir)) return 2;
    std::vector<ScriptStep> steps;
    if (!PrepareGame(resources, o_.script, steps)) return 2;
    script_ = std::make_unique<ScriptRunner>(std::move(steps));
    if (!o_.replay.empty()) return StartReplay(dataDir);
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
    std::optional<qb::Platform> platform = host_.OpenPlatform(o_, scripted);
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
    // Every run is recorded from its first scene load on, so a best score can go to the board with its record.
    recorder_ = std::make_unique<qb::Recorder>(BuildId());
    qb::RunLog::Install(recorder_.get());
    // Without --run-for: a real-time run until the player quits; fixed frames until the script is done (and a
    // moment more), or five seconds.
    limit_ = o_.runFor ? *o_.runFor : !fixed_ ? 1e300 : script_->empty() ? 5.0 : script_->lastTime() + 0.5;
    limitFollowsScript_ = !o_.runFor && fixed_ && !script_->empty();
    return 0;
}

// A replay runs on what its record holds: its start state in place of the options' seed, clock, network, settings
// and store, and its input in place of the player's. The store is in memory and the data folder a temporary one.
int Runner::StartReplay(std::filesystem::path& dataDir) {
    replay_ = std::make_unique<Replay>();
    // A headless replay says only what it came to: the result on stdout, and one line on stderr when it is refused
    // or goes another way. The run's own log goes to the --log file.
    if (o_.headless) qb::Log::SetQuiet(true);
    std::string error;
    if (!replay_->Open(o_.replay, BuildId(), error)) {
        std::fprintf(stderr, "quobble: %s: %s\n", qb::OneLine(o_.replay).c_str(), qb::OneLine(error).c_str());
        return 2;
    }
    if (o_.expectScore) replay_->ExpectScore(*o_.expectScore);
    fixed_ = host_.FixedFrames(o_.headless);
    if (o_.dataDir.empty()) {
        replayData_ = ReplayFolder();
        if (replayData_.empty()) {
            std::fprintf(stderr, "quobble: cannot make a temporary folder for the replay\n");
            return 2;
        }
        dataDir = replayData_;
    }
    qb::Store::OpenInMemory();
    if (!replay_->RestoreEngine(error)) {
        std::fprintf(stderr, "quobble: %s: %s\n", qb::OneLine(o_.replay).c_str(), qb::OneLine(error).c_str());
        return 2;
    }
    qb::RunSettings::dataDir = dataDir.string();
    o_.ads = qb::RunSettings::ads;
    o_.offline = qb::Network::GetReachability() == qb::Reachability::NotReachable;
    // Headless, the picture is the recorded screen's; a window or a page shows the run at its own size, while the
    // game itself sees the recorded screen.
    if (o_.headless) std::tie(o_.width, o_.height) = replay_->screen();

    std::optional<qb::Platform> platform = host_.OpenPlatform(o_, true);
    if (!platform) return 2;
    replay_->Adapt(*platform);
    engine_.Install(std::move(*platform));
    engine_.pictureDrawn = [this](qb::Video&) { script_->pendingShots().clear(); };
    qb::RunLog::Install(&replay_->replayer());
    if (!replay_->RestoreServices(error)) {
        std::fprintf(stderr, "quobble: %s: %s\n", qb::OneLine(o_.replay).c_str(), qb::OneLine(error).c_str());
        return 2;
    }
    o_.scene = replay_->scene();
    limit_ = 1e300;  // the record says when it ends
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
    const double step = replay_ ? replay_->replayer().NextStep() : kFixedFrame;
    if (fixed_) {
        last_ = now;
        // A headless replay shows no frame but the one its screenshot takes (a page would show every one).
        return PlayDue(step, !(replay_ && o_.headless) || !o_.screenshot.empty());
    }
    // Real time plays the same frames as headless, as many as the wall clock has made due since the last call (a
    // stall is caught up only so far); the picture shows after the last of them.
    owed_ += std::clamp(now - last_, 0.0, step * (kMaxCatchUpFrames + 1));
    last_ = now;
    int due = static_cast<int>((owed_ + kFrameSnap) / step);
    if (due == 0) {
        host_.Idle(step - owed_);
        return true;
    }
    if (due > kMaxCatchUpFrames) {
        due = kMaxCatchUpFrames;
        owed_ = due * step;
    }
    owed_ -= due * step;
    for (int i = 1; i < due; ++i)
        if (!PlayDue(step, false)) return false;
    return PlayDue(step, true);
}

// One frame: the script's steps, the frame, its dumps and the run's end.
bool Runner::PlayDue(double dt, bool show) {
    if (!ending_ && elapsed_ < limit_ - 1e-9 && !engine_.quitRequested()) {
        if (!RunSteps()) return End(3);
        // A step waiting for its target moves the script's end, and so the run's.
        if (limitFollowsScript_) limit_ = script_->lastTime() + 0.5;
        const bool shotsWritten = PlayFrame(dt, elapsed_ + dt >= limit_ - 1e-9, show);
        if (!shotsWritten) return End(2);
        if (script_->TakeDump()) PrintJson(qb::StateDump::Collect());
        return AfterFrame();
    }
    // Steps due exactly at the end still happen (a final dump or shot), in one more frame.
    if (!ending_) {
        ending_ = true;
        if (!RunSteps()) return End(3);
        if (script_->dumpPending() || !script_->pendingShots().empty()) {
            if (!PlayFrame(kFixedFrame, true)) return End(2);
            if (script_->TakeDump()) PrintJson(qb::StateDump::Collect());
            return true;
        }
    }
    if (script_->TakeDump()) PrintJson(qb::StateDump::Collect());
    return End(0);
}

bool Runner::PlayFrame(double dt, bool last, bool show) {
    // Headless frames nobody looks at are not drawn: only those with a shot due, and the last for --screenshot.
    if (!script_->pendingShots().empty() || (last && !o_.screenshot.empty())) engine_.RequestPicture();
    const double start = host_.WallSeconds();
    engine_.Frame(dt, show);
    elapsed_ += dt;
    frameMs_ = (host_.WallSeconds() - start) * 1000;
    if (host_.KeepsFrameTimes()) times_.Add(frameMs_ - engine_.lastDrawMs(), engine_.lastDrawMs());
    if (frameDone) frameDone(elapsed_, frameMs_);
    if (failedShot_.empty()) return true;
    // A script's screenshot that cannot be written ends the run as --screenshot's does.
    std::fprintf(stderr, "quobble: cannot write %s\n", qb::OneLine(failedShot_).c_str());
    return false;
}

// After each frame: a finished record goes out (--record-dir), a replay ends with its record (or holds its end a
// moment for a person watching), or stops at the first frame that goes another way.
bool Runner::AfterFrame() {
    WriteRecord();
    if (!replay_ || holding_) return true;
    const qb::Replayer& replayer = replay_->replayer();
    if (replayer.diverged()) return End(3);
    if (!replayer.done()) return true;
    if (fixed_) return End(0);
    holding_ = true;
    limit_ = elapsed_ + Replay::kHoldSeconds;
    PrintJson(replay_->Result());
    return true;
}

void Runner::WriteRecord() {
    if (o_.recordDir.empty() || !recorder_ || recorder_->finished() == recordsWritten_) return;
    recordsWritten_ = recorder_->finished();
    const std::filesystem::path dir(o_.recordDir);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string name = "run-" + std::to_string(recordsWritten_);
    std::string error;
    // The record, and the state the run ended in (after the frame it ended in), which its replay must reach.
    if (!qb::DurableFile::Replace(dir / (name + ".qbr"), *recorder_->lastRecord(), error) ||
        !qb::DurableFile::Replace(dir / (name + ".json"), qb::StateDump::Collect().dump() + "\n", error))
        std::fprintf(stderr, "quobble: %s\n", qb::OneLine(error).c_str());
}

bool Runner::RunSteps() {
    if (script_->done() || !scripted_) return true;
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
        if (replay_) {
            const qb::Replayer& replayer = replay_->replayer();
            if (replayer.diverged())
                std::fprintf(stderr, "quobble: %s: the replay went another way: %s\n", qb::OneLine(o_.replay).c_str(),
                             qb::OneLine(replayer.reason()).c_str());
            if (const std::string mismatch = replay_->Mismatch(); !mismatch.empty() && code_ == 0) {
                std::fprintf(stderr, "quobble: %s: %s\n", qb::OneLine(o_.replay).c_str(), mismatch.c_str());
                code_ = kScoreMismatch;
            }
            // Headless, everything at once: what the run came to, and the state it ended in.
            if (!holding_) PrintJson(replay_->Result());
            if (fixed_ || o_.dumpState) PrintJson(qb::StateDump::Collect());
        } else if (o_.dumpState) {
            PrintJson(qb::StateDump::Collect());
        }
        if (o_.dumpStore) PrintJson(qb::Store::Dump());
        engine_.Shutdown();
    }
    host_.Finished(code_, times_);
    return code_;
}

}  // namespace quobble
