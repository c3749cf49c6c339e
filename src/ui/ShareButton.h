#pragma once

#include "engine/ScreenCapture.h"
#include "scene/Component.h"

namespace quobble {

// The share button: captures the screen, once the frame is fully drawn, into a picture kept in memory. The picture
// is neither stored nor handed on.
class ShareButton : public qb::Component {
    QB_COMPONENT(ShareButton)
public:
    static void Describe(qb::Schema<ShareButton>& s);
    void Start() override;

    void ShareScreenshot();

    qb::Picture picture;  // the latest capture

private:
    qb::Routine TakeScreenshot();
};

}  // namespace quobble
