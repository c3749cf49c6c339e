// The whole game as a player meets it, drawn in software every frame: a scripted session of menu, run, pause,
// continue offer, rewarded continue, run, end screen and back to the menu, timed frame by frame; and the time from
// start to the first frame drawn.
//
//   session [play [WxH] | first-frame [WxH]]      (default: play 1080x1920)
//
// play prints `session frames=F size=WxH worst_ms=W worst_at=T panel_worst_ms=P steady_ms=S p99_ms=Q` plus one line
// per phase; first-frame prints `session first-frame size=WxH ms=M`. Both run headless, drawing every frame with
// SDL's software renderer, with the video set up as a window's (sprites rasterised without stalling a frame).

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "SdlVideo.h"
#include "app/App.h"
#include "base/Log.h"
#include "scene/Scene.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const Clock::time_point kProcessStart = Clock::now();

constexpr double kSessionSeconds = 60;

// What the player sees, read from the scene after each frame.
enum class Phase { Menu, Run, Pause, Offer, End };
const char* Name(Phase p) {
    switch (p) {
        case Phase::Menu:
            return "menu";
        case Phase::Run:
            return "run";
        case Phase::Pause:
            return "pause";
        case Phase::Offer:
            return "offer";
        default:
            return "end";
    }
}

bool Shown(const qb::Scene& scene, std::string_view path) {
    const qb::SceneObject* o = scene.Find(path);
    return o && o->ActiveInHierarchy();
}

Phase PhaseOf(const qb::Scene& scene) {
    if (Shown(scene, "Canvas/ScreenChanger/End")) return Phase::End;
    if (!Shown(scene, "Canvas/ScreenChanger/Game")) return Phase::Menu;
    if (Shown(scene, "Canvas/ScreenChanger/Game/Continue Panel/Window")) return Phase::Offer;
    if (Shown(scene, "Canvas/ScreenChanger/Game/Pause Panel/Window")) return Phase::Pause;
    return Phase::Run;
}

struct Frame {
    double at, ms;
    Phase phase;
};

// The run of bench/session.jsonl, with the clock and seed it was written for.
quobble::Options OptionsFor(const fs::path& dir, const std::string& size, double seconds, bool script) {
    quobble::Options o;
    o.headless = true;
    o.resources = QUOBBLE_RESOURCES_DIR;
    o.dataDir = (dir / "data").string();
    o.seed = 1;
    o.now = "2026-12-23 12:00:00";
    std::sscanf(size.c_str(), "%dx%d", &o.width, &o.height);
    o.runFor = seconds;
    if (script) o.script = (fs::path(QUOBBLE_BENCH_DIR) / "session.jsonl").string();
    return o;
}

fs::path MakeFolder() {
    fs::path dir = fs::temp_directory_path() / ("quobble-session-bench-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const auto k = static_cast<std::ptrdiff_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + k, v.end());
    return v[static_cast<size_t>(k)];
}

int Play(const std::string& size) {
    const fs::path dir = MakeFolder();
    std::vector<Frame> frames;
    frames.reserve(static_cast<size_t>(kSessionSeconds * 60) + 8);
    quobble::RunObserver observer;
    observer.drawEveryFrame = true;
    observer.videoReady = [](qb::SdlVideo& video) { video.SetInteractive(true); };
    observer.frameDone = [&frames](double at, double ms) {
        const qb::Scene* scene = qb::Scene::Active();
        frames.push_back({at, ms, scene ? PhaseOf(*scene) : Phase::Menu});
    };
    qb::Log::SetQuiet(true);
    const int code = quobble::RunApp(OptionsFor(dir, size, kSessionSeconds, true), observer);
    fs::remove_all(dir);
    if (code != 0 || frames.empty()) {
        std::fprintf(stderr, "session: the game exited with %d after %zu frames\n", code, frames.size());
        return 1;
    }

    // Steady: running frames from a second after the run (re)started, so spawning has settled.
    std::vector<double> steady, all;
    std::map<Phase, std::vector<double>> byPhase;
    Frame worst = frames.front();
    double panelWorst = 0, runSince = -1;
    bool panelSeen = false;
    double panelFirst = 0;
    for (const Frame& f : frames) {
        all.push_back(f.ms);
        byPhase[f.phase].push_back(f.ms);
        if (f.ms > worst.ms) worst = f;
        if (f.phase == Phase::Run) {
            if (runSince < 0) runSince = f.at;
            if (f.at - runSince >= 1) steady.push_back(f.ms);
        } else {
            runSince = -1;
        }
        // The continue panel's first appearance and its grow animation.
        if (f.phase == Phase::Offer && !panelSeen) panelSeen = true, panelFirst = f.at;
        if (panelSeen && f.at - panelFirst <= 0.5) panelWorst = std::max(panelWorst, f.ms);
    }
    std::printf(
        "session frames=%zu size=%s worst_ms=%.2f worst_at=%.3f worst_phase=%s panel_worst_ms=%.2f "
        "steady_ms=%.2f p99_ms=%.2f\n",
        frames.size(), size.c_str(), worst.ms, worst.at, Name(worst.phase), panelWorst, Percentile(steady, 0.5),
        Percentile(all, 0.99));
    for (auto& [phase, ms] : byPhase)
        std::printf("session phase=%s frames=%zu median_ms=%.2f worst_ms=%.2f\n", Name(phase), ms.size(),
                    Percentile(ms, 0.5), *std::max_element(ms.begin(), ms.end()));
    if (!panelSeen) std::fprintf(stderr, "session: the continue panel never appeared\n");
    return 0;
}

int FirstFrame(const std::string& size) {
    const fs::path dir = MakeFolder();
    double firstMs = -1;
    quobble::RunObserver observer;
    observer.drawEveryFrame = true;
    observer.videoReady = [](qb::SdlVideo& video) { video.SetInteractive(true); };
    observer.frameDone = [&firstMs](double, double) {
        if (firstMs < 0) firstMs = std::chrono::duration<double, std::milli>(Clock::now() - kProcessStart).count();
    };
    qb::Log::SetQuiet(true);
    const int code = quobble::RunApp(OptionsFor(dir, size, 1.0 / 60, false), observer);
    fs::remove_all(dir);
    if (code != 0 || firstMs < 0) return 1;
    std::printf("session first-frame size=%s ms=%.2f\n", size.c_str(), firstMs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "play";
    if (argc > 3 || (mode != "play" && mode != "first-frame")) {
        std::fprintf(stderr, "usage: session [play [WxH] | first-frame [WxH]]\n");
        return 2;
    }
    if (mode == "first-frame") return FirstFrame(argc > 2 ? argv[2] : "540x960");
    return Play(argc > 2 ? argv[2] : "1080x1920");
}
