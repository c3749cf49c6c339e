#include "WebInput.h"

#include <array>
#include <string>

// The page (WebInput.js) queues [kind, a, b] triples in Module.qbInput.queue; kinds are the Event values below, with
// canvas device pixels for pointers and the Key number for keys.
extern "C" {
void qb_input_init();
void qb_input_close();
int qb_input_take(double* out, int capacity);
}

namespace qb {

namespace {

enum Event { Down = 1, Move, Up, Cancel, KeyDown, KeyUp, Back, TextByte, Blur, Hidden };

}  // namespace

WebInput::WebInput(const WebVideo& video) : video_(video) {
    qb_input_init();
}

WebInput::~WebInput() {
    qb_input_close();
}

void WebInput::Advance() {
    Input::BeginFrame();
    for (Key key : releaseNext_)
        Input::ReleaseKey(key);
    releaseNext_.clear();

    const int height = video_.box().height;
    const auto screen = [height](double x, double y) { return Vec2{x, height - y}; };
    std::array<double, 3 * 64> events;
    std::string text;
    for (int n; (n = qb_input_take(events.data(), 64)) > 0;) {
        for (int i = 0; i < n; ++i) {
            const double* e = &events[static_cast<std::size_t>(i) * 3];
            switch (static_cast<int>(e[0])) {
                case Down:
                    Input::SetTouch(TouchPhase::Began, screen(e[1], e[2]));
                    break;
                case Move:
                    Input::SetTouch(TouchPhase::Moved, screen(e[1], e[2]));
                    break;
                case Up:
                    Input::SetTouch(TouchPhase::Ended, screen(e[1], e[2]));
                    break;
                case Cancel:
                    Input::SetTouch(TouchPhase::Canceled, screen(e[1], e[2]));
                    break;
                case KeyDown:
                    Input::PressKey(static_cast<Key>(e[1]));
                    break;
                case KeyUp:
                    Input::ReleaseKey(static_cast<Key>(e[1]));
                    break;
                case Back:
                    Input::PressKey(Key::Escape);
                    releaseNext_.push_back(Key::Escape);
                    break;
                case TextByte:
                    text += static_cast<char>(static_cast<int>(e[1]));
                    break;
                case Blur:
                    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
                        Input::ReleaseKey(static_cast<Key>(k));
                    break;
                case Hidden:
                    Input::NoteBackground();
                    break;
                default:
                    break;
            }
        }
    }
    if (!text.empty()) Input::AddText(text);
}

}  // namespace qb
