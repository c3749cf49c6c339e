/*
 * Animates the badge and reads its raised flag from the store at start; OpenMark and CloseMark
 * play clips alone, while DisableMark also clears the flag.
 */
#include "Mark.h"

#include "anim/Clips.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"

namespace quobble {

void Mark::Describe(qb::Schema<Mark>& s) {
    s.Message("OpenMark", &Mark::OpenMark)
        .Message("CloseMark", &Mark::CloseMark)
        .Message("DisableMark", &Mark::DisableMark);
}

void Mark::Start() {
    menu = object()->parent();
    markAnimation = object()->Get<qb::Clips>();
    if (qb::Store::GetInt(Key()) == 1) PlayClip("MarkGrow");
}

void Mark::OpenMark() {
    PlayClip("MarkGrow");
}

void Mark::CloseMark() {
    PlayClip("MarkShrink");
}

void Mark::DisableMark() {
    const std::string key = Key();
    // A badge that isn't recorded as raised is left alone, so a second click doesn't play the
    // shrink clip again.
    if (qb::Store::GetInt(key) != 1) return;
    qb::Store::SetInt(key, 0);
    PlayClip("MarkShrink");
}

std::string Mark::Key() const {
    // Falls back to the parent so that the key is right even before Start has set menu.
    const qb::SceneObject* button = menu ? menu : object()->parent();
    return (button ? button->name : std::string()) + "Mark";
}

void Mark::PlayClip(const char* clip) {
    // Another component's start (the social links) may open the mark before its own start has run.
    if (!markAnimation) markAnimation = object()->Get<qb::Clips>();
    if (markAnimation) markAnimation->Play(clip);
}

QB_REGISTER(Mark);

}  // namespace quobble
