#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/RoadPilot.h"
#include "app/Runner.h"
#include "app/ScriptRunner.h"
#include "app/web/WebHost.h"
#include "core/PlayerController.h"
#include "engine/Engine.h"
#include "input/Input.h"
#include "scene/Scene.h"
#include "scene/StateDump.h"
#include "time/Time.h"
#include "widgets/View.h"

// The browser's entry point: the page passes its address's parameters as the command line (see the README), and the
// run plays one frame per animation frame.

// The page's hook (WebPage.js): "quobble: exit CODE" on the console.
extern "C" void qb_page_exit(int code);

namespace {

quobble::Options options;
std::unique_ptr<quobble::WebHost> host;
std::unique_ptr<quobble::Runner> runner;
constexpr double kHeadlessSliceMs = 12;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void qb_web_resume() {
    if (host) host->Resume();
}

// Another tab takes the game: this page plays no more frames (its store is written back already, between frames).
extern "C" EMSCRIPTEN_KEEPALIVE void qb_web_yield() {
    if (host) host->Yield();
}

// The state object of a dump at this moment, for a page that is played by hand (or by a test's touches).
extern "C" EMSCRIPTEN_KEEPALIVE const char* qb_web_state() {
    static std::string text;
    text = qb::StateDump::Collect().dump();
    return text.c_str();
}

// Where an object of the active scene shows, by its path ("Canvas/ScreenChanger/Menu/Play"), or the control a script's
// click of that name taps (a name without "/": "SaveUsername"): its box in pixels of the page's canvas, y down, as
// {"x","y","w","h","reachable"} as it is laid out now, reachable when a tap at its centre would reach it (nothing over
// it, its layer settled); null when there is no such active object. For a page played by hand, to
// find a control the way a player's eye does.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qb_web_box(const char* path) {
    static std::string text;
    qb::Scene* scene = qb::Scene::Active();
    qb::SceneObject* o = nullptr;
    if (scene && path)
        o = std::string_view(path).find('/') == std::string_view::npos
                ? quobble::ScriptRunner::FindControl(*scene, path)
                : scene->Find(path);
    if (!o || !o->ActiveInHierarchy()) {
        text = "null";
        return text.c_str();
    }
    const qb::View::Box box = qb::View::OutputBoxOf(*o, qb::Input::screenWidth(), qb::Input::screenHeight());
    text = nlohmann::json{{"x", box.min.x},
                          {"y", box.min.y},
                          {"w", box.max.x - box.min.x},
                          {"h", box.max.y - box.min.y},
                          {"reachable", quobble::ScriptRunner::Reachable(*scene, *o)}}
               .dump();
    return text.c_str();
}

// The gesture a decent player would make now: "up", "down", "jump" or "" (the autopilot's driving half, which reads
// the road ahead, a gesture a quarter of a second at most); with giveUp it heads for the traffic instead, so the run
// ends. For a page played by a test's touches, which then makes the gesture itself.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qb_web_advice(int giveUp) {
    static quobble::RoadPilot pilot(0, 0.25);
    static long scene = -1;
    quobble::PlayerController* vehicle = quobble::PlayerController::playerController;
    qb::Engine* engine = qb::Engine::Instance();
    if (!vehicle || !engine) return "";
    if (engine->sceneCount() != scene) {
        scene = engine->sceneCount();
        pilot = quobble::RoadPilot(0, 0.25);
    }
    const double now = qb::Time::time;
    const quobble::RoadPilot::Move move = pilot.Decide(*vehicle, now, giveUp != 0);
    if (move == quobble::RoadPilot::Move::None) return "";
    pilot.Made(move, now);
    return move == quobble::RoadPilot::Move::Up ? "up" : move == quobble::RoadPilot::Move::Down ? "down" : "jump";
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    if (!quobble::ParseCommandLine(args, options, error)) {
        std::fprintf(stderr, "quobble: %s\n", error.c_str());
        qb_page_exit(2);
        return 2;
    }
    host = std::make_unique<quobble::WebHost>(options);
    runner = std::make_unique<quobble::Runner>(options, *host);
    if (const int code = runner->Start(); code != 0) {
        qb_page_exit(code);
        return code;
    }
    emscripten_set_main_loop(
        [] {
            // A headless replay plays its fixed frames as fast as it can, a slice of each animation frame at a time
            // (the page stays responsive); everything else plays one frame per animation frame.
            const double until = emscripten_get_now() + (options.headless ? kHeadlessSliceMs : 0);
            do {
                if (!runner->Frame()) {
                    emscripten_cancel_main_loop();
                    runner->Finish();
                    return;
                }
            } while (emscripten_get_now() < until);
        },
        0, false);
    return 0;
}
