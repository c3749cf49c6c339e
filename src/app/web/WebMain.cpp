#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/web/WebRunner.h"
#include "scene/StateDump.h"

// The browser's entry point: the page passes its address's parameters as the command line (see the README).

namespace {

quobble::Options options;
std::unique_ptr<quobble::WebRunner> runner;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void qb_web_resume() {
    if (runner) runner->Resume();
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
        EM_ASM({
            console.log('quobble: exit 2');
            if (Module.qbExit) Module.qbExit(2);
        });
        return 2;
    }
    runner = std::make_unique<quobble::WebRunner>(options);
    if (const int code = runner->Start(); code != 0) {
        EM_ASM(
            {
                console.log('quobble: exit ' + $0);
                if (Module.qbExit) Module.qbExit($0);
            },
            code);
        return code;
    }
    emscripten_set_main_loop([] { runner->Frame(); }, 0, false);
    return 0;
}
