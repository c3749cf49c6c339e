#include "SdlDisplay.h"

#include "SdlVideo.h"
#include "input/Input.h"
#include "render/Video.h"

namespace qb {

SdlDisplay::SdlDisplay(std::unique_ptr<SdlWindow> window, SdlVideo& video)
    : window_(std::move(window)), video_(video) {}

SdlDisplay::~SdlDisplay() = default;

void SdlDisplay::BeginFrame(InputBackend& input) {
    input.Advance();
    window_->PumpEvents();
    const Letterbox& box = window_->letterbox();
    video_.SetOutputRect(box.x, box.y, box.width, box.height);
    Input::SetScreenSize(box.width, box.height);
}

void SdlDisplay::Present(Video& video) {
    video.Present();
}

}  // namespace qb
