#include "SdlInput.h"

#include <SDL.h>

#include <optional>

#include "SdlWindow.h"

namespace qb {

namespace {

std::optional<Key> MapKey(SDL_Keycode code) {
    switch (code) {
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_w:
            return Key::W;
        case SDLK_a:
            return Key::A;
        case SDLK_s:
            return Key::S;
        case SDLK_d:
            return Key::D;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        default:
            return std::nullopt;
    }
}

void ReleaseAllKeys() {
    for (int i = 0; i < static_cast<int>(Key::Count); ++i)
        Input::ReleaseKey(static_cast<Key>(i));
}

}  // namespace

SdlInput::SdlInput(SdlWindow& window) : window_(window) {
    window_.SetEventSink([this](const SDL_Event& event) { Handle(event); });
    UpdateScreenSize();
}

SdlInput::~SdlInput() {
    window_.SetEventSink(nullptr);
}

void SdlInput::Advance() {
    Input::BeginFrame();
}

bool SdlInput::quitRequested() const {
    return window_.quitRequested();
}

void SdlInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateScreenSize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (mouseHeld_) Input::SetTouch(TouchPhase::Canceled, Input::GetTouch(0).position);
                    mouseHeld_ = false;
                    ReleaseAllKeys();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) {
                mouseHeld_ = true;
                Input::SetTouch(TouchPhase::Began, ToScreen(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseHeld_) Input::SetTouch(TouchPhase::Moved, ToScreen(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && mouseHeld_) {
                mouseHeld_ = false;
                Input::SetTouch(TouchPhase::Ended, ToScreen(event.button.x, event.button.y));
            }
            break;
        case SDL_KEYDOWN:
            if (!event.key.repeat) {
                if (auto key = MapKey(event.key.keysym.sym)) Input::PressKey(*key);
            }
            break;
        case SDL_KEYUP:
            if (auto key = MapKey(event.key.keysym.sym)) Input::ReleaseKey(*key);
            break;
        case SDL_TEXTINPUT:
            Input::AddText(event.text.text);
            break;
        default:
            break;
    }
}

Vec2 SdlInput::ToScreen(int x, int y) const {
    const Vec2 pixel = window_.PointToPixel({static_cast<float>(x), static_cast<float>(y)});
    return window_.letterbox().WindowToScreen(pixel);
}

void SdlInput::UpdateScreenSize() {
    window_.Refresh();
    Input::SetScreenSize(window_.letterbox().width, window_.letterbox().height);
}

}  // namespace qb
