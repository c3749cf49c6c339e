#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "app/web/WebHost.h"
#include "scene/StateDump.h"

// The browser's entry point: the page passes its address's parameters as the command line (see the README), and the
// run plays one frame per animation frame.

// The page's hook (WebPage.js): "quobble: exit CODE" on the console.
extern "C" void qb_page_exit(int code);

namespace {

quobble::Options options;
std::unique_ptr<quobble::WebHost> host;
std::unique_ptr<quobble::Runner> runner;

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
            if (runner->Frame()) return;
            emscripten_cancel_main_loop();
            runner->Finish();
        },
        0, false);
    return 0;
}
