#pragma once

#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/ScriptRunner.h"
#include "app/web/FrameTimes.h"
#include "app/web/WebBackends.h"
#include "scene/Engine.h"

namespace quobble {

// One run of the game in the page, one frame per animation frame. With a script it plays fixed 1/60 s frames on a
// simulated clock, exactly as a headless run of the desktop binary does, and prints the same dumps on the console;
// without one it plays in real time until the page closes. The console also gets the frame times at the end, and
// "quobble: exit CODE" (the desktop's exit codes) when the run is over.
class WebRunner {
public:
    explicit WebRunner(const Options& options) : o_(options) {}

    // Checks the options, content and script and opens the backends; 0, or the exit code with the reason printed.
    int Start();
    // The page's animation frame.
    void Frame();
    // A screenshot step pauses the run until the page has taken its picture (with a driver) and calls this.
    void Resume() { paused_ = false; }

private:
    enum class Phase { Preparing, Running, Done };
    void Wire();
    // One frame of the run; false when it is over, with the exit code set.
    bool Play();
    bool RunSteps(double now);
    void Finish(int code);

    const Options& o_;
    WebBackends backends_;
    qb::Engine engine_;
    std::unique_ptr<ScriptRunner> script_;
    FrameTimes times_;
    Phase phase_ = Phase::Preparing;
    bool scripted_ = false;
    bool paused_ = false;
    bool ending_ = false;  // the last extra frame for steps due at the very end
    bool played_ = false;
    double limit_ = 0, elapsed_ = 0, last_ = 0, drawMs_ = 0;
};

}  // namespace quobble
