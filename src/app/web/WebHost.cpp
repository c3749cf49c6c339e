#include "app/web/WebHost.h"

#include <emscripten.h>

#include <cstdio>
#include <iostream>

#include "WebStorage.h"
#include "app/FrameTimes.h"
#include "app/web/WebBackends.h"

// The page's hooks (src/app/web/page/loader.js): the loading screen goes once the first frame is drawn, and the
// page learns the exit code. A page driven by a test (driver=1) takes the screenshots.
extern "C" {
void qb_page_started();
void qb_page_exit(int code);
int qb_page_driven();
}

namespace quobble {

namespace {

constexpr const char* kResources = "/resources";

// Options that name files or a window of the desktop, which the page has no use for.
std::string Unsupported(const Options& o) {
    if (o.headless && o.replay.empty()) return "--headless";  // only a replay plays headless, all at once
    if (!o.resources.empty()) return "--resources";
    if (!o.dataDir.empty()) return "--data-dir";
    if (o.width != Options().width || o.height != Options().height) return "--size";
    if (!o.screenshot.empty()) return "--screenshot";
    if (!o.log.empty()) return "--log";
    if (o.autoplay) return "--autoplay";
    return {};
}

}  // namespace

bool WebHost::Locate(std::filesystem::path& resources, std::filesystem::path& dataDir) {
    if (const std::string option = Unsupported(o_); !option.empty()) {
        std::fprintf(stderr, "quobble: %s is not available in the browser (the page fills its window)\n",
                     option.c_str());
        return false;
    }
    resources = kResources;
    dataDir = qb::WebStorage::kDataDir;
    return true;
}

std::optional<qb::Platform> WebHost::OpenPlatform(const Options& options, bool scripted) {
    return WebBackends::Browser(options, scripted);
}

double WebHost::WallSeconds() const {
    return emscripten_get_now() / 1000;
}

void WebHost::Started() {
    qb_page_started();
}

// The page shows this frame until the next one; a driver takes its picture then, while the run waits.
bool WebHost::Shot(qb::Video&, const std::string& file) {
    std::cout << "quobble: shot " << file << std::endl;
    if (qb_page_driven()) waiting_ = true;
    return true;
}

void WebHost::Finished(int code, const FrameTimes& times) {
    if (code != 2) std::cout << "quobble: frame times " << times.Summary() << std::endl;
    qb_page_exit(code);
}

}  // namespace quobble
