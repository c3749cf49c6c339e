#include "SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace qb {

Letterbox Letterbox::Fit(int windowWidth, int windowHeight) {
    const CanvasBox box = CanvasBox::Fit(windowWidth, windowHeight);
    return {box.x, box.y, box.width, box.height};
}

WindowSize WindowSize::Fit(int width, int height, int usableWidth, int usableHeight) {
    if (width <= 0 || height <= 0 || usableWidth <= 0 || usableHeight <= 0) return {width, height};
    if (width <= usableWidth && height <= usableHeight) return {width, height};
    const double k = std::min(static_cast<double>(usableWidth) / width, static_cast<double>(usableHeight) / height);
    return {std::max(1, static_cast<int>(width * k)), std::max(1, static_cast<int>(height * k))};
}

Vec2 Letterbox::WindowToCanvas(Vec2 windowPixel) const {
    return {windowPixel.x - static_cast<float>(x), windowPixel.y - static_cast<float>(y)};
}

Vec2 Letterbox::CanvasToWindow(Vec2 canvasPixel) const {
    return {canvasPixel.x + static_cast<float>(x), canvasPixel.y + static_cast<float>(y)};
}

Vec2 Letterbox::WindowToScreen(Vec2 windowPixel) const {
    const Vec2 c = WindowToCanvas(windowPixel);
    return {c.x, static_cast<float>(height) - c.y};
}

bool Letterbox::Contains(Vec2 windowPixel) const {
    const Vec2 c = WindowToCanvas(windowPixel);
    return c.x >= 0 && c.y >= 0 && c.x < static_cast<float>(width) && c.y < static_cast<float>(height);
}

SdlWindow::~SdlWindow() {
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::Open(int width, int height) {
    if (window_) return true;
#if defined(__linux__) && !defined(__ANDROID__)
    // Probing for a display without one makes the Wayland client print its own complaint; a display shows in the
    // environment, and a driver asked for by name (a console, tests) is still tried.
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
        error_ = "no display available";
        return false;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("no display available (") + SDL_GetError() + ")";
        return false;
    }
    videoInit_ = true;
    // Without a display SDL falls back to its offscreen driver, which shows nothing; that only counts as a window
    // when asked for by name (tests do).
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (!requested || driver != requested)) {
        error_ = "no display available";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoInit_ = false;
        return false;
    }
    // A window larger than the display would put part of the screen, Play included, out of reach.
    SDL_Rect usable{};
    WindowSize size{width, height};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) size = WindowSize::Fit(width, height, usable.w, usable.h);
    window_ = SDL_CreateWindow("Quobble", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error_ = std::string("cannot open a window (") + SDL_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoInit_ = false;
        return false;
    }
    // The usable area leaves out the desktop's panels but not the window's own title bar and frame: when the window
    // manager reports them, what they take comes off too.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (usable.w > 0 && SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
        (top + bottom > 0 || left + right > 0)) {
        const WindowSize framed = WindowSize::Fit(width, height, usable.w - left - right, usable.h - top - bottom);
        if (framed.width < size.width || framed.height < size.height) {
            SDL_SetWindowSize(window_, framed.width, framed.height);
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }
    Refresh();
    return true;
}

void SdlWindow::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
            quit_ = true;
        if (sink_) sink_(event);
    }
    Refresh();
}

void SdlWindow::Refresh() {
    if (!window_) return;
    int pw = 0, ph = 0, w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &pw, &ph);
    SDL_GetWindowSize(window_, &w, &h);
    pixelsPerPoint_ = {w > 0 ? static_cast<float>(pw) / w : 1.0f, h > 0 ? static_cast<float>(ph) / h : 1.0f};
    letterbox_ = Letterbox::Fit(pw, ph);
}

Vec2 SdlWindow::PointToPixel(Vec2 point) const {
    return {point.x * pixelsPerPoint_.x, point.y * pixelsPerPoint_.y};
}

}  // namespace qb
