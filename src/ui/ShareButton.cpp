#include "ui/ShareButton.h"

#include <algorithm>
#include <string>

#include "core/GameLog.h"
#include "core/Initialization.h"
#include "device/PictureSharing.h"
#include "scene/Routine.h"
#include "scene/SceneObject.h"
#include "time/Clock.h"
#include "ui/Flash.h"
#include "ui/MenuState.h"
#include "widgets/Image.h"
#include "widgets/TextLabel.h"

namespace quobble {

namespace {
// The picture fits this box on the preview, at the screen's own shape.
constexpr float kPreviewWidth = 510, kPreviewHeight = 906, kFrameBorder = 15;
}  // namespace

void ShareButton::Describe(qb::Schema<ShareButton>& s) {
    s.Field("preview", &ShareButton::preview);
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

std::string ShareButton::PictureName(const std::string& now) {
    std::string stamp;
    for (char c : now)
        if (c == ' ')
            stamp += '-';
        else if (c != '-' && c != ':')
            stamp += c;
    return "Quobble-" + stamp + ".png";
}

qb::Routine ShareButton::TakeScreenshot() {
    co_await qb::EndOfFrame();
    picture = qb::ScreenCapture::Capture();
    if (picture.empty()) {
        GameLog::Tagged("Share", "No screen to capture");
        co_return;
    }
    GameLog::Tagged("Share",
                    "Screen captured: " + std::to_string(picture.width) + "x" + std::to_string(picture.height));
    qb::PictureSharing& sharing = qb::PictureSharing::Get();
    const std::filesystem::path file = sharing.PictureFile(PictureName(qb::Clock::Now().ToString()));
    const bool saved = !file.empty() && qb::ScreenCapture::SavePng(file);
    const std::string message = saved ? sharing.Share(file) : "The picture could not be saved.";
    GameLog::Tagged("Share", message);
    Flash::Show();
    ShowResult(saved ? file : std::filesystem::path(), message);
}

void ShareButton::ShowResult(const std::filesystem::path& file, const std::string& message) {
    if (!preview) return;
    qb::SceneObject* window = preview->object()->Child("Window");
    qb::SceneObject* shown = window ? window->Child("Picture") : nullptr;
    if (auto* image = shown ? shown->Get<qb::Image>() : nullptr) {
        image->SetSprite(file.string());
        const float aspect = static_cast<float>(picture.width) / static_cast<float>(std::max(picture.height, 1));
        image->size = aspect * kPreviewHeight > kPreviewWidth ? qb::Vec2{kPreviewWidth, kPreviewWidth / aspect}
                                                              : qb::Vec2{kPreviewHeight * aspect, kPreviewHeight};
        shown->SetActive(!file.empty());
        // Its frame a border's width around it, whatever the screen's shape.
        if (auto* frame = window->Child("Frame") ? window->Child("Frame")->Get<qb::Image>() : nullptr)
            frame->size = image->size + qb::Vec2{kFrameBorder * 2, kFrameBorder * 2};
    }
    if (window) qb::SetLabelText(window->Child("Message"), message);
    preview->OpenMenu();
}

QB_REGISTER(ShareButton);

}  // namespace quobble
