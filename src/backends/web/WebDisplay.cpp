#include "WebDisplay.h"

#include "WebVideo.h"
#include "input/Input.h"
#include "net/Network.h"

// In WebDisplay.js: 1 while the browser says it is online.
extern "C" int qb_display_online();

namespace qb {

void WebDisplay::BeginFrame(InputBackend& input) {
    if (followOnline_)
        Network::SetReachability(qb_display_online() ? Reachability::ViaLocalAreaNetwork : Reachability::NotReachable);
    const CanvasBox& box = video_.FitPage();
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
