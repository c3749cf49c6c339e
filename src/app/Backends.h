#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "app/CommandLine.h"
#include "engine/Platform.h"

namespace qb {
class SdlVideo;
}

namespace quobble {

// The desktop's two platforms, each made by its one factory; scripted: the runner brings the input (a script or the
// autopilot), so the player's is left out.
//
// A window: SDL's window as the display, its video, mixer (a silent recorder without a sound device), the mouse and
// keys, a controller's rumble for vibration and the desktop's URL opener. Headless: SDL's software renderer into a
// surface of --size nobody watches, the silent recorder, vibration as a log line and a recording URL opener. Both:
// libcurl (headless, a request ends within the frame that polls it), the local ad network with the engine's own
// videos, and the analytics and notification files in the data folder.
struct DesktopBackends {
    // What is done with the video once it is made (a benchmark sets it up as a device would).
    using VideoReady = std::function<void(qb::SdlVideo&)>;

    // None after one line on stderr when the window or the renderer cannot be had.
    static std::optional<qb::Platform> Window(const Options& options, const std::filesystem::path& dataDir,
                                              bool scripted, const VideoReady& videoReady);
    static std::optional<qb::Platform> Headless(const Options& options, const std::filesystem::path& dataDir,
                                                const VideoReady& videoReady);
};

}  // namespace quobble
