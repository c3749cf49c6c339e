#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "SdlVideo.h"
#include "app/Autopilot.h"
#include "app/Backends.h"
#include "app/Paths.h"
#include "app/RunHost.h"
#include "app/Runner.h"
#include "base/Log.h"
#include "base/Text.h"

namespace quobble {

namespace {

// A run in this process: a window, or headless with fixed frames; the --log file, the folders of the options or the
// user's, and screenshots written as PNG files.
class DesktopHost : public RunHost {
public:
    DesktopHost(const Options& o, const RunObserver& observer) : o_(o), observer_(observer) {}

    bool Locate(std::filesystem::path& resources, std::filesystem::path& dataDir) override {
        if (!o_.log.empty() && !qb::Log::SetFile(o_.log)) return false;
        resources = o_.resources.empty() ? DefaultResources() : std::filesystem::path(o_.resources);
        std::error_code ec;  // a name the file system refuses (too long, say) is no folder either
        if (!std::filesystem::is_directory(resources, ec)) {
            std::fprintf(stderr, "quobble: no resources folder at %s\n", qb::OneLine(resources.string()).c_str());
            return false;
        }
        dataDir_ = dataDir = o_.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o_.dataDir);
        return true;
    }
    bool FixedFrames(bool) const override { return o_.headless; }
    std::optional<qb::Platform> OpenPlatform(bool scripted) override {
        return o_.headless ? DesktopBackends::Headless(o_, dataDir_, observer_.videoReady)
                           : DesktopBackends::Window(o_, dataDir_, scripted, observer_.videoReady);
    }
    std::function<void()> InputFeed(qb::Engine& engine) override {
        if (!o_.autoplay) return {};
        autopilot_ = std::make_unique<Autopilot>(Autopilot::Settings{true, 0, 0, o_.seed.value_or(1)});
        return [this, &engine] { autopilot_->Feed(engine); };
    }
    double WallSeconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    bool Shot(qb::Video& video, const std::string& file) override { return video.SavePng(file); }

private:
    const Options& o_;
    const RunObserver& observer_;
    std::filesystem::path dataDir_;
    std::unique_ptr<Autopilot> autopilot_;
};

}  // namespace

int RunApp(const Options& options, const RunObserver& observer) {
    DesktopHost host(options, observer);
    Runner runner(options, host);
    runner.SetDrawEveryFrame(observer.drawEveryFrame);
    runner.frameDone = observer.frameDone;
    if (const int code = runner.Start(); code != 0) return code;
    while (runner.Frame()) {
    }
    return runner.Finish();
}

}  // namespace quobble
