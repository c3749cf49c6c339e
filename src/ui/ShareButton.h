#pragma once

#include <filesystem>
#include <string>

#include "engine/ScreenCapture.h"
#include "scene/Component.h"

namespace quobble {

class MenuState;

// The share button: captures the screen once the frame is fully drawn, writes it as a PNG where the device keeps
// shared pictures (the desktop's pictures folder; the browser hands it to the share sheet or downloads it), flashes
// the screen and shows the picture with where it went.
class ShareButton : public qb::Component {
    QB_COMPONENT(ShareButton)
public:
    static void Describe(qb::Schema<ShareButton>& s);
    void Start() override;

    void ShareScreenshot();

    qb::Picture picture;  // the latest capture
    // The panel that shows it: "Window/Picture" (an image) in "Window/Frame", and "Window/Message".
    MenuState* preview = nullptr;

    // The picture's file name for a moment ("2026-12-23 12:00:00" gives "Quobble-20261223-120000.png").
    static std::string PictureName(const std::string& now);

private:
    qb::Routine TakeScreenshot();
    void ShowResult(const std::filesystem::path& file, const std::string& message);
};

}  // namespace quobble
