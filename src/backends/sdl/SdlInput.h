#pragma once

#include "input/Input.h"

union SDL_Event;

namespace qb {

class SdlWindow;

// Desktop input: the left mouse button is the single touch, converted from window points to screen pixels of the
// letterboxed canvas; keys as they are. It is the window's event sink: the display pumps the window's events each
// frame, after Advance has started the input's frame.
class SdlInput : public InputBackend {
public:
    explicit SdlInput(SdlWindow& window);
    ~SdlInput() override;

    void Advance() override;
    bool quitRequested() const override;

    // Feeds one event into Input; the window hands it every event it pumps.
    void Handle(const SDL_Event& event);

private:
    Vec2 ToScreen(int x, int y) const;
    void UpdateScreenSize();

    SdlWindow& window_;
    bool mouseHeld_ = false;
};

}  // namespace qb
