#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace qb {
class InputBackend;
class ScriptedInput;
class SdlVideo;
class SdlWindow;
}  // namespace qb

namespace quobble {

// The one place that picks the engine's backends for a run: a window with SDL video, mixer and mouse, or headless
// with SDL's software renderer and silent audio; a controller's rumble for vibration in the window, a log line
// headless; scripted input when there is a script; libcurl, the local ad network (which also serves the engine's own
// rewarded videos) and the local analytics and notification files everywhere; the desktop's URL opener in a window,
// a recording one headless.
class Backends {
public:
    Backends();
    ~Backends();

    // Opens them all; false with one line on stderr when the window or the renderer cannot be had.
    bool Open(const Options& options, const std::filesystem::path& dataDir, bool scripted);
    // Start of every frame: the window's events, the letterbox and the input.
    void BeginFrame();
    bool quitRequested() const;

    bool hasWindow() const { return window_ != nullptr; }
    qb::ScriptedInput* scripted() const { return scripted_; }
    qb::SdlVideo& video() const { return *video_; }

private:
    std::unique_ptr<qb::SdlWindow> window_;
    qb::SdlVideo* video_ = nullptr;  // owned by qb::Video
    std::unique_ptr<qb::InputBackend> input_;
    qb::ScriptedInput* scripted_ = nullptr;
};

}  // namespace quobble
