#pragma once

#include <functional>
#include <string>

#include "base/Math.h"
#include "render/CanvasBox.h"

struct SDL_Window;
union SDL_Event;

namespace qb {

// Where the canvas sits in a window (CanvasBox::Fit), with bars on the sides it leaves. Window and canvas pixels are
// y down; screen pixels (what Input reports) are canvas pixels with y up from the bottom edge.
struct Letterbox {
    int x = 0, y = 0, width = 0, height = 0;  // the canvas in window pixels

    static Letterbox Fit(int windowWidth, int windowHeight);

    Vec2 WindowToCanvas(Vec2 windowPixel) const;
    Vec2 CanvasToWindow(Vec2 canvasPixel) const;
    Vec2 WindowToScreen(Vec2 windowPixel) const;
    bool Contains(Vec2 windowPixel) const;
    bool operator==(const Letterbox&) const = default;
};

// The size a window asked for opens at: as asked when it fits the display's usable area, else the largest size of
// the same aspect that does.
struct WindowSize {
    int width = 0, height = 0;
    static WindowSize Fit(int width, int height, int usableWidth, int usableHeight);
    bool operator==(const WindowSize&) const = default;
};

// The desktop window. Owns SDL's video subsystem for its lifetime.
class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Opens a resizable window titled "Quobble" of that size, or smaller at the same aspect when the display's usable
    // area is smaller. False when there is no display (or SDL fails); error() then says why.
    bool Open(int width, int height);
    const std::string& error() const { return error_; }

    SDL_Window* handle() const { return window_; }
    // Takes every pending event once a frame: closing the window asks to quit and a resize moves the letterbox;
    // each event then goes to the sink, if one is set (the input backend).
    void PumpEvents();
    void SetEventSink(std::function<void(const SDL_Event&)> sink) { sink_ = std::move(sink); }
    bool quitRequested() const { return quit_; }
    // Recomputes the letterbox from the window's current size.
    void Refresh();
    const Letterbox& letterbox() const { return letterbox_; }
    // Mouse coordinates are in window points, which differ from pixels on high-density displays.
    Vec2 PointToPixel(Vec2 point) const;

private:
    SDL_Window* window_ = nullptr;
    bool videoInit_ = false;
    Letterbox letterbox_;
    Vec2 pixelsPerPoint_{1, 1};
    std::string error_;
    std::function<void(const SDL_Event&)> sink_;
    bool quit_ = false;
};

}  // namespace qb
