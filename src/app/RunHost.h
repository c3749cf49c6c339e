#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "engine/Platform.h"

namespace qb {
class Engine;
class Video;
}  // namespace qb

namespace quobble {

class FrameTimes;

// What differs between the places a run happens in, a process (a window, or headless) and a page; everything else
// is the one Runner's.
class RunHost {
public:
    virtual ~RunHost() = default;

    // The resources folder and the player's data folder; false after one line on stderr (exit code 2).
    virtual bool Locate(std::filesystem::path& resources, std::filesystem::path& dataDir) = 0;
    // Whether the frames are fixed 1/60 s of a simulated clock rather than real time, given whether a script plays.
    virtual bool FixedFrames(bool scripted) const = 0;
    // The platform's backends, by its one factory, for these options (a replay's are the record's); scripted: taps
    // come from the script, an autopilot or a record (the runner brings them), so the player's input is left out.
    // None after one line on stderr (exit code 2).
    virtual std::optional<qb::Platform> OpenPlatform(const Options& options, bool scripted) = 0;
    // Input of the app's own after the platform's, each frame (an autopilot); none by default.
    virtual std::function<void()> InputFeed(qb::Engine& /*engine*/) { return {}; }
    // Seconds of a wall clock, for real-time frames and the frame times.
    virtual double WallSeconds() const = 0;
    // No real-time frame is due for about that many seconds (a page waits for its next animation frame anyway).
    virtual void Idle(double /*seconds*/) {}
    // The first scene is loaded.
    virtual void Started() {}
    // A picture of the frame just drawn, for a script's shot step or --screenshot: written to the file, or announced
    // to whoever takes it (a page's driver). False when it cannot be written.
    virtual bool Shot(qb::Video& video, const std::string& file) = 0;
    // The run waits (a page's driver is taking a picture).
    virtual bool Waiting() const { return false; }
    // The run keeps every frame's times for Finished (a page prints them); they grow with the run.
    virtual bool KeepsFrameTimes() const { return false; }
    // The run is over with that exit code.
    virtual void Finished(int /*code*/, const FrameTimes& /*times*/) {}
};

}  // namespace quobble
