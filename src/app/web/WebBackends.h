#pragma once

#include <memory>

#include "app/CommandLine.h"

namespace qb {
class InputBackend;
class ScriptedInput;
class WebVideo;
}  // namespace qb

namespace quobble {

// The one place that picks the engine's backends in the browser: canvas video, Web Audio, the page's pointer and
// keys (scripted input when there is a script), the browser's fetch, the store's folder kept in IndexedDB with the
// notifications in the store, and the local ad network and analytics file as on the desktop.
class WebBackends {
public:
    WebBackends();
    ~WebBackends();

    // Opens them all; the store must be open already (the notifications live in it).
    void Open(const Options& options, bool scripted);
    // Start of every frame: the canvas's size, the letterbox and the input.
    void BeginFrame();

    qb::ScriptedInput* scripted() const { return scripted_; }
    qb::WebVideo& video() const { return *video_; }

private:
    qb::WebVideo* video_ = nullptr;  // owned by qb::Video
    std::unique_ptr<qb::InputBackend> input_;
    qb::ScriptedInput* scripted_ = nullptr;
};

}  // namespace quobble
