#pragma once

#include <functional>

#include "CommandLine.h"

namespace qb {
class SdlVideo;
}

namespace quobble {

// What a benchmark watches of a run and sets up as a device would; the command line never fills it.
struct RunObserver {
    // Headless: draw every frame, as a window does, not only the frames that a screenshot needs.
    bool drawEveryFrame = false;
    // Once the video exists, before the first scene loads.
    std::function<void(qb::SdlVideo&)> videoReady;
    // After every frame: the simulated seconds it ended at and the wall milliseconds it took.
    std::function<void(double elapsed, double wallMs)> frameDone;
};

// Runs the game in this process, in a window or headless, with the given options and returns the process exit code:
// 0 done, 2 bad arguments, content or configuration, 3 a script step that could not be carried out.
int RunApp(const Options& options, const RunObserver& observer = {});

}  // namespace quobble
