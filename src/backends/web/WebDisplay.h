#pragma once

#include "engine/Display.h"

namespace qb {

class WebVideo;

// The page's canvas as the engine's display: each frame the canvas takes its place and size on the page (input
// reports its size as the screen's) before the page's events are taken; the browser's own online state is the
// network's reachability, unless the run was started offline.
class WebDisplay : public Display {
public:
    WebDisplay(WebVideo& video, bool followOnline) : video_(video), followOnline_(followOnline) {}

    void BeginFrame(InputBackend& input) override;
    bool watched() const override { return true; }
    void Present(Video& video) override;
    // The fonts are there (for a script, every sprite decoded too).
    bool ready() const override;

private:
    WebVideo& video_;
    bool followOnline_;
};

}  // namespace qb
