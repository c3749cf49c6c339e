#pragma once

namespace qb {

class InputBackend;
class Video;

// The surface a platform shows its frames on and takes its events from: a window, the page's canvas, or a headless
// surface nobody watches. The engine starts every frame with it and presents through it.
class Display {
public:
    virtual ~Display() = default;

    // The start of a frame: the surface's own events and its size (where the video draws and the screen size that
    // input reports), and the input backend's events (input.Advance), in the order the platform needs them.
    virtual void BeginFrame(InputBackend& input);
    // Someone sees every frame. Frames of a surface nobody watches are drawn only when a picture is asked for.
    virtual bool watched() const { return false; }
    // Shows the frame just drawn.
    virtual void Present(Video& /*video*/) {}
    // The player closed it.
    virtual bool quitRequested() const { return false; }
    // It can show the first scene (a page has decoded its sprites); a run waits until it can.
    virtual bool ready() const { return true; }
};

}  // namespace qb
