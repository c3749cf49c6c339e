// The whole game as a player meets it, drawn in software every frame: a scripted session of menu, run, pause,
// continue offer, rewarded continue, run, end screen and back to the menu, timed frame by frame; and the time from
// start to the first frame drawn.
//
//   session [play [WxH] | window [WxH [auto|gl|software]] | motion [WxH] | first-frame [WxH]]   (default: play)
//
// motion plays it in a window too and prints, for each frame drawn in the second from 10 s (the run under way), where
// a traffic vehicle is drawn on the screen and how far it moved since the frame before: `session motion at=T dt_ms=D
// x=X y=Y moved=M per_s=V`, V the distance over the frame's seconds, then `session motion frames=F still=N
// per_s_min=A per_s_max=B`.
//
// window plays the same session in a real window (run it under xvfb-run), in real time, and adds one line for each
// panel that opens, `session panel=NAME at=T worst_ms=W` (the worst frame of its first half second), and
// `session panels median_ms=M frames=F`, the median frame while a panel or a full-screen offer is open. Both print
// `session stand-in longest_ms=L sprite=PATH`: the longest wall time a sprite on the screen was drawn from a stand-in
// (another size's raster, or a small one made at once) before its own raster came.
// play prints `session frames=F size=WxH worst_ms=W worst_at=T panel_worst_ms=P steady_ms=S p99_ms=Q` plus one line
// per phase; first-frame prints `session first-frame size=WxH ms=M`. Both run headless, drawing every frame with
// SDL's software renderer, with the video set up as a window's (sprites rasterised without stalling a frame).

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
#include "render/Camera.h"
#include "render/Video.h"
#include "scene/Scene.h"
#include "ui/MenuState.h"
#include "world/Traffic.h"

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
    std::vector<std::string> panels;  // the menu panels open (the continue offer among them), and "End" for the end
};

std::vector<std::string> PanelsOf(Phase phase) {
    std::vector<std::string> panels = quobble::MenuState::OpenPanels();
    if (phase == Phase::End) panels.push_back("End");
    return panels;
}

// The worst frame of each panel's first half second, and the median frame while any is open.
void PrintPanels(const std::vector<Frame>& frames) {
    std::vector<std::string> before;
    std::vector<double> open;
    struct Opening {
        std::string name;
        double at, worst;
    };
    std::vector<Opening> openings;
    for (const Frame& f : frames) {
        for (const std::string& p : f.panels)
            if (std::find(before.begin(), before.end(), p) == before.end()) openings.push_back({p, f.at, 0});
        for (Opening& o : openings)
            if (f.at - o.at <= 0.5) o.worst = std::max(o.worst, f.ms);
        if (!f.panels.empty()) open.push_back(f.ms);
        before = f.panels;
    }
    for (const Opening& o : openings)
        std::printf("session panel=%s at=%.2f worst_ms=%.2f\n", o.name.c_str(), o.at, o.worst);
    std::sort(open.begin(), open.end());
    std::printf("session panels median_ms=%.2f frames=%zu\n", open.empty() ? 0 : open[open.size() / 2], open.size());
}

// The run of bench/session.jsonl, with the clock and seed it was written for.
quobble::Options OptionsFor(const fs::path& dir, const std::string& size, double seconds, bool script,
                            bool window = false, const std::string& renderer = "auto") {
    quobble::Options o;
    o.headless = !window;
    o.renderer = renderer;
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

int Play(const std::string& size, bool window, const std::string& renderer) {
    const fs::path dir = MakeFolder();
    std::vector<Frame> frames;
    frames.reserve(static_cast<size_t>(kSessionSeconds * 60) + 8);
    quobble::RunObserver observer;
    observer.drawEveryFrame = true;
    // The longest any sprite on the screen was drawn from a stand-in, read while the video is there.
    qb::SdlVideo* shown = nullptr;
    double standInMs = 0;
    std::string standIn;
    observer.videoReady = [&shown](qb::SdlVideo& video) {
        video.SetInteractive(true);
        shown = &video;
    };
    observer.frameDone = [&](double at, double ms) {
        const qb::Scene* scene = qb::Scene::Active();
        const Phase phase = scene ? PhaseOf(*scene) : Phase::Menu;
        frames.push_back({at, ms, phase, window ? PanelsOf(phase) : std::vector<std::string>{}});
        if (shown && shown->sprites().longestStandInMs() > standInMs) {
            standInMs = shown->sprites().longestStandInMs();
            standIn = shown->sprites().longestStandIn();
        }
    };
    qb::Log::SetQuiet(true);
    const int code = quobble::RunApp(OptionsFor(dir, size, kSessionSeconds, true, window, renderer), observer);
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
    if (window) PrintPanels(frames);
    std::printf("session stand-in longest_ms=%.0f sprite=%s\n", standInMs, standIn.empty() ? "-" : standIn.c_str());
    if (!panelSeen) std::fprintf(stderr, "session: the continue panel never appeared\n");
    return 0;
}

// The first active traffic vehicle of the scene, depth first.
const qb::SceneObject* FirstTraffic(const qb::SceneObject& o) {
    if (!o.ActiveInHierarchy()) return nullptr;
    if (o.Get<quobble::Traffic>()) return &o;
    for (const auto& c : o.children())
        if (const qb::SceneObject* t = FirstTraffic(*c)) return t;
    return nullptr;
}

int Motion(const std::string& size) {
    const fs::path dir = MakeFolder();
    struct Place {
        double at, ms, x, y;
    };
    std::vector<Place> places;
    const qb::SceneObject* car = nullptr;
    const void* carScene = nullptr;
    quobble::RunObserver observer;
    observer.videoReady = [](qb::SdlVideo& video) { video.SetInteractive(true); };
    observer.frameDone = [&](double at, double ms) {
        qb::Scene* scene = qb::Scene::Active();
        if (!scene || at < 10 || at > 11) return;
        if (carScene != scene || !car || !car->ActiveInHierarchy()) {
            car = nullptr;
            for (const auto& r : scene->roots())
                if ((car = FirstTraffic(*r))) break;
            carScene = scene;
            places.clear();
        }
        if (!car || !car->parent()) return;
        // Where the frame just drawn showed it: its drawn place, through its parents and the camera.
        const qb::Vec2 world = car->parent()->LocalToWorld(scene->motion().Drawn(*car).xy());
        const qb::Video& video = qb::Video::Get();
        const qb::Vec2 px = qb::Camera::WorldToPixels(*scene, video.Width(), video.Height()).Apply(world);
        places.push_back({at, ms, px.x, px.y});
    };
    qb::Log::SetQuiet(true);
    const int code = quobble::RunApp(OptionsFor(dir, size, 11.2, true, true), observer);
    fs::remove_all(dir);
    if (code != 0 || places.size() < 2) {
        std::fprintf(stderr, "session motion: the game exited with %d after %zu frames with a car\n", code,
                     places.size());
        return 1;
    }
    int still = 0;
    double lo = 1e300, hi = 0;
    for (std::size_t i = 1; i < places.size(); ++i) {
        const Place& a = places[i - 1];
        const Place& b = places[i];
        const double moved = std::hypot(b.x - a.x, b.y - a.y), dt = b.at - a.at;
        const double perSecond = moved / dt;
        still += moved == 0;
        lo = std::min(lo, perSecond), hi = std::max(hi, perSecond);
        std::printf("session motion at=%.4f dt_ms=%.2f x=%.2f y=%.2f moved=%.3f per_s=%.1f\n", b.at, dt * 1000, b.x,
                    b.y, moved, perSecond);
    }
    std::printf("session motion frames=%zu still=%d per_s_min=%.1f per_s_max=%.1f\n", places.size() - 1, still, lo, hi);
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
    const std::string renderer = mode == "window" && argc > 3 ? argv[3] : "auto";
    if (argc > (mode == "window" ? 4 : 3) ||
        (mode != "play" && mode != "window" && mode != "motion" && mode != "first-frame") ||
        (renderer != "auto" && renderer != "gl" && renderer != "software")) {
        std::fprintf(
            stderr,
            "usage: session [play [WxH] | window [WxH [auto|gl|software]] | motion [WxH] | first-frame [WxH]]\n");
        return 2;
    }
    if (mode == "first-frame") return FirstFrame(argc > 2 ? argv[2] : "540x960");
    if (mode == "motion") return Motion(argc > 2 ? argv[2] : "540x960");
    return Play(argc > 2 ? argv[2] : "1080x1920", mode == "window", renderer);
}
