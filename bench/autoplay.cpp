// Whole-run timing of the shipped game played by the autopilot (runs, continues, end screens and menu visits, no
// drawing) against the same scene idling in its menu, the bare baseline of a frame; and how often the played run
// commits the store, against the frames that store anything (at most one commit each).
#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "PilotedGame.h"
#include "app/Autopilot.h"
#include "base/Log.h"
#include "engine/Engine.h"
#include "scene/Resources.h"
#include "storage/Store.h"
#include "ui/ScreenChanger.h"

namespace {

// Each step simulates a sixtieth of a second, so 60 * 600 = 36000 steps make 600 simulated
// seconds. Nothing in the loop waits, so the wall time is just the work done.
constexpr double kFrame = 1.0 / 60;
constexpr int kFrames = 60 * 600;  // ten minutes of play

struct Outcome {
    double msPerFrame = 0;
    quobble::Autopilot::Tally tally;
    // The store's sets and commits over the whole run, and over the frames spent driving (the game screen).
    struct Writes {
        long frames = 0, sets = 0, commits = 0, framesWithSets = 0;
    } all, driving;
};

// The shipped main scene of a returning player with the local ad network, stepped kFrames times.
Outcome Play(bool autopilot) {
    quobble::Autopilot pilot({true, 8, 40, 1});
    qb::Engine engine;
    const quobble::bench::PilotedGame game(engine, autopilot ? &pilot : nullptr, 1, 540, 960);
    Outcome out;
    Outcome::Writes frame;
    qb::Store::Observe({[&](std::string_view, const nlohmann::json&) { ++frame.sets; }, [&] { ++frame.commits; }});
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
        frame = {1, 0, 0, 0};
        const bool drivingFrame = quobble::ScreenChanger::ActiveScreen() == std::string_view("game");
        engine.Frame(kFrame);
        frame.framesWithSets = frame.sets > 0;
        for (Outcome::Writes* w : {&out.all, drivingFrame ? &out.driving : nullptr}) {
            if (!w) continue;
            w->frames += frame.frames;
            w->sets += frame.sets;
            w->commits += frame.commits;
            w->framesWithSets += frame.framesWithSets;
        }
        qb::Log::Clear();
    }
    out.msPerFrame =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kFrames;
    qb::Store::Observe({});
    out.tally = pilot.tally();
    return out;
}

}  // namespace

int main() {
    qb::Log::SetQuiet(true);
    qb::Resources::SetRoot(QUOBBLE_RESOURCES_DIR);
    const Outcome idle = Play(false);
    std::printf("autoplay idle-menu frames=%d ms_per_frame=%.6f\n", kFrames, idle.msPerFrame);
    const Outcome played = Play(true);
    std::printf(
        "autoplay played frames=%d ms_per_frame=%.6f runs=%d continues=%d purchases=%d lane_changes=%d "
        "jumps=%d\n",
        kFrames, played.msPerFrame, played.tally.runs, played.tally.continues, played.tally.purchases,
        played.tally.laneChanges, played.tally.jumps);
    std::printf("ratio played %.3f (over the idle menu)\n", played.msPerFrame / idle.msPerFrame);
    // Per minute of play; every set was a commit of its own before sets were grouped, so sets_per_minute is what
    // the store committed then.
    for (const auto& [name, w] : {std::pair{"all", played.all}, std::pair{"driving", played.driving}}) {
        const double minutes = static_cast<double>(w.frames) * kFrame / 60;
        std::printf(
            "autoplay store %s minutes=%.1f commits_per_minute=%.1f frames_with_sets_per_minute=%.1f "
            "sets_per_minute=%.1f\n",
            name, minutes, w.commits / minutes, w.framesWithSets / minutes, w.sets / minutes);
    }
    return 0;
}
