#pragma once

#include "../Input.h"

union SDL_Event;

namespace qb {

class SdlWindow;

// Desktop input: the left mouse button is the single touch, converted from window points to screen pixels of the
// letterboxed canvas; keys as they are; closing the window asks the game to quit.
class SdlInput : public InputBackend {
public:
    explicit SdlInput(SdlWindow& window);

    void Advance() override;
    bool quitRequested() const override { return quit_; }

    // Feeds one event into Input; Advance() calls it for every pending event.
    void Handle(const SDL_Event& event);

private:
    Vec2 ToScreen(int x, int y) const;
    void UpdateScreenSize();

    SdlWindow& window_;
    bool mouseHeld_ = false;
    bool quit_ = false;
};

}  // namespace qb
