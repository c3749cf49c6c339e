#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "app/web/WebHost.h"
#include "input/Input.h"
#include "scene/Scene.h"
#include "scene/StateDump.h"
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

// The state object of a dump at this moment, for a page that is played by hand (or by a test's touches).
extern "C" EMSCRIPTEN_KEEPALIVE const char* qb_web_state() {
    static std::string text;
    text = qb::StateDump::Collect().dump();
    return text.c_str();
}

// Where an object of the active scene shows, by its path ("Canvas/ScreenChanger/Menu/Play"): its box in pixels of the
// letterbox, y down, as {"x","y","w","h"}, as it is laid out now; null when there is no such active object. For a
// page played by hand, to find a control the way a player's eye does.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qb_web_box(const char* path) {
    static std::string text;
    qb::Scene* scene = qb::Scene::Active();
    qb::SceneObject* o = scene && path ? scene->Find(path) : nullptr;
    if (!o || !o->ActiveInHierarchy()) {
        text = "null";
        return text.c_str();
    }
    const qb::View::Box box = qb::View::OutputBoxOf(*o, qb::Input::screenWidth(), qb::Input::screenHeight());
    text =
        nlohmann::json{{"x", box.min.x}, {"y", box.min.y}, {"w", box.max.x - box.min.x}, {"h", box.max.y - box.min.y}}
            .dump();
    return text.c_str();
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
