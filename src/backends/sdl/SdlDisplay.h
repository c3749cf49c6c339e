#pragma once

#include <memory>

#include "SdlWindow.h"
#include "engine/Display.h"

namespace qb {

class SdlVideo;

// The desktop window as the engine's display. Each frame it starts the input's frame, takes the window's events
// (which reach the player's input through the window's sink, SdlInput) and fits the letterbox: the video draws into
// it and input reports its size as the screen's.
class SdlDisplay : public Display {
public:
    // video draws into the window and outlives nothing of it: the engine ends it before the display.
    SdlDisplay(std::unique_ptr<SdlWindow> window, SdlVideo& video);
    ~SdlDisplay() override;

    SdlWindow& window() { return *window_; }

    void BeginFrame(InputBackend& input) override;
    bool watched() const override { return true; }
    void Present(Video& video) override;
    bool quitRequested() const override { return window_->quitRequested(); }

private:
    std::unique_ptr<SdlWindow> window_;
    SdlVideo& video_;
};

}  // namespace qb
