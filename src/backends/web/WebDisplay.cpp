#include "WebDisplay.h"

#include "WebVideo.h"
#include "input/Input.h"

namespace qb {

void WebDisplay::BeginFrame(InputBackend& input) {
    const WebLetterbox& box = video_.FitPage();
    Input::SetScreenSize(box.width, box.height);
    input.Advance();
}

void WebDisplay::Present(Video& video) {
    video.Present();
}

bool WebDisplay::ready() const {
    return video_.Ready();
}

}  // namespace qb
