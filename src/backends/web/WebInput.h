#pragma once

#include <vector>

#include "WebVideo.h"
#include "input/Input.h"

namespace qb {

// The page's pointer, touch and keys as the game's input. Pointer events (a mouse button, a finger or a pen) are the
// single touch: the first pointer down is followed until it lifts and the others are ignored. Escape and the
// browser's back (a history entry the page keeps pushing) are the back key; Up/W, Down/S, Right/D/Space and the
// rest map as on the desktop. A page that goes out of sight (another tab, the phone's home screen) tells the game it
// went to the background, which pauses a run. Events queue on the page and are taken at the start of each frame; the
// canvas never scrolls or zooms the page.
class WebInput : public InputBackend {
public:
    // Positions are the canvas's pixels (the video's box).
    explicit WebInput(const WebVideo& video);
    ~WebInput() override;

    void Advance() override;

private:
    const WebVideo& video_;
    std::vector<Key> releaseNext_;  // the browser's back presses the key for one frame
};

}  // namespace qb
