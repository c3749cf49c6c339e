#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "SdlVideo.h"
#include "app/Autopilot.h"
#include "app/Backends.h"
#include "app/Paths.h"
#include "app/RunHost.h"
#include "app/Runner.h"
#include "base/Log.h"
#include "base/Text.h"
#include "device/RunSettings.h"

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
        dataDir = o_.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o_.dataDir);
        return true;
    }
    bool FixedFrames(bool) const override { return o_.headless; }
    std::optional<qb::Platform> OpenPlatform(const Options& o, bool scripted) override {
        // The run's data folder: the located one, or a replay's own.
        const std::filesystem::path dataDir = qb::RunSettings::dataDir;
        return o.headless ? DesktopBackends::Headless(o, dataDir, observer_.videoReady)
                          : DesktopBackends::Window(o, dataDir, scripted, observer_.videoReady);
    }
    std::function<void()> InputFeed(qb::Engine& engine) override {
        if (!o_.autoplay) return {};
        autopilot_ = std::make_unique<Autopilot>(Autopilot::Settings{true, 0, 0, o_.seed.value_or(1)});
        return [this, &engine] { autopilot_->Feed(engine); };
    }
    double WallSeconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    void Idle(double seconds) override {
        std::this_thread::sleep_for(std::chrono::duration<double>(std::clamp(seconds, 0.0, 0.01)));
    }
    bool Shot(qb::Video& video, const std::string& file) override { return video.SavePng(file); }

private:
    const Options& o_;
    const RunObserver& observer_;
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
