#pragma once

#include "engine/Display.h"

namespace qb {

class WebVideo;

// The page's canvas as the engine's display: each frame the canvas takes its size on the page and the letterbox is
// fitted into it (input reports the letterbox's size as the screen's) before the page's events are taken.
class WebDisplay : public Display {
public:
    explicit WebDisplay(WebVideo& video) : video_(video) {}

    void BeginFrame(InputBackend& input) override;
    bool watched() const override { return true; }
    void Present(Video& video) override;
    // Every sprite is decoded.
    bool ready() const override;

private:
    WebVideo& video_;
};

}  // namespace qb
