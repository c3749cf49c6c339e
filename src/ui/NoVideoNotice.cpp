#include "ui/NoVideoNotice.h"

#include <string>

#include "base/Log.h"
#include "widgets/TextLabel.h"

namespace quobble {

void NoVideoNotice::Describe(qb::Schema<NoVideoNotice>& s) {
    s.Message("ShowNoVideo", &NoVideoNotice::ShowNoVideo);
}

void NoVideoNotice::Start() {
    ClipOverlay::Start();
    qb::SceneObject* label = object()->Find("Window/Message");
    message = label ? label->Get<qb::TextLabel>() : nullptr;
}

void NoVideoNotice::ShowNoVideo() {
    Show("No video available right now. Please try again later.");
}

void NoVideoNotice::ShowClosedEarly() {
    Show("The video was closed before its end: no reward this time.");
}

void NoVideoNotice::Show(const char* text) {
    qb::Log::Info(std::string("Notice: ") + text);
    if (message) message->text = text;
    PlayClip("NoticeShow");
}

QB_REGISTER(NoVideoNotice);

}  // namespace quobble
