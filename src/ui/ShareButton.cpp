/*
 * Hides the button when sharing is switched off, and otherwise answers ShareScreenshot by starting
 * a routine that captures the finished frame.
 */
#include "ui/ShareButton.h"

#include <string>

#include "core/GameLog.h"
#include "core/Initialization.h"
#include "scene/Routine.h"
#include "scene/SceneObject.h"

namespace quobble {

void ShareButton::Describe(qb::Schema<ShareButton>& s) {
    s.Message("ShareScreenshot", &ShareButton::ShareScreenshot);
}

// The button shows only while sharing is switched on.
void ShareButton::Start() {
    const Data* data = Initialization::data.get();
    // Without loaded data the button stays visible.
    if (data && !data->active.share) object()->SetActive(false);
}

void ShareButton::ShareScreenshot() {
    object()->StartRoutine(TakeScreenshot(), "TakeScreenshot");
}

qb::Routine ShareButton::TakeScreenshot() {
    // The routine resumes after drawing ends, so the capture holds the complete frame; each
    // capture replaces the previous picture.
    co_await qb::EndOfFrame();
    picture = qb::ScreenCapture::Capture();
    GameLog::Tagged("Share", picture.empty() ? std::string("No screen to capture")
                                             : "Screen captured: " + std::to_string(picture.width) + "x" +
                                                   std::to_string(picture.height));
}

QB_REGISTER(ShareButton);

}  // namespace quobble
