#pragma once

#include "app/CommandLine.h"
#include "app/RunHost.h"

namespace quobble {

// A run in the page, one frame per animation frame: the resources and the data folder at their places in the
// module's file system, fixed frames when a script plays (as --headless does, so the dumps equal the desktop's),
// real time otherwise. Options that name files or a window of the desktop stop it with code 2. A script's shot
// prints "quobble: shot FILE"; with a driver (driver=1) the run then waits until the driver has taken its picture
// and calls Resume. Real time leaves out the time the page spent hidden, so a run's first frame back takes no leap
// (the game pauses it then). A page that another tab took the game from yields: it plays no more frames. The console
// gets the frame times at the end and "quobble: exit CODE".
class WebHost : public RunHost {
public:
    explicit WebHost(const Options& options) : o_(options) {}

    void Resume() { waiting_ = false; }
    void Yield() { yielded_ = true; }

    bool Locate(std::filesystem::path& resources, std::filesystem::path& dataDir) override;
    bool FixedFrames(bool scripted) const override { return scripted; }
    std::optional<qb::Platform> OpenPlatform(const Options& options, bool scripted) override;
    double WallSeconds() const override;
    void Started() override;
    bool Shot(qb::Video& video, const std::string& file) override;
    bool Waiting() const override { return waiting_ || yielded_; }
    bool KeepsFrameTimes() const override { return true; }
    void Finished(int code, const FrameTimes& times) override;

private:
    const Options& o_;
    bool waiting_ = false;
    bool yielded_ = false;
};

}  // namespace quobble
