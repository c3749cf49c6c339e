/*
 * Plays one clip at a time from a component's list, leaving timing, poses and events to a single
 * cursor. Names are searched in list order, so the first of two equal names wins and null entries
 * are skipped. Playing a clip replaces the one before it.
 */
#include "anim/Clips.h"

#include "base/Log.h"
#include "scene/SceneObject.h"
#include "time/Time.h"

namespace qb {

void Clips::Describe(Schema<Clips>& s) {
    s.Field("clips", &Clips::clips)
        .Field("playAutomatically", &Clips::playAutomatically)
        .Message("Play", &Clips::PlayMessage)
        .Message("Stop", &Clips::StopMessage)
        .Message("Sample", &Clips::Sample);
}

const Clip* Clips::Find(std::string_view name) const {
    for (const ClipRef& c : clips)
        if (c && c->name == name) return c.get();
    return nullptr;
}

bool Clips::Play(std::string_view name) {
    for (const ClipRef& c : clips) {
        if (!c || c->name != name) continue;
        cursor_.Start(c, c->loop);
        return true;
    }
    Log::Warning("Clips: no clip '" + std::string(name) + "' on '" + (object() ? object()->Path() : "?") + "'");
    return false;
}

void Clips::Stop() {
    cursor_.Stop();
}

void Clips::Stop(std::string_view name) {
    // Naming a clip other than the cursor's current one changes nothing.
    if (cursor_.clip() && cursor_.clip()->name == name) cursor_.Stop();
}

void Clips::Sample() {
    if (object()) cursor_.Sample(*object());
}

bool Clips::IsPlaying(std::string_view name) const {
    return cursor_.playing() && cursor_.clip() && cursor_.clip()->name == name;
}

float Clips::GetClipLength(std::string_view name) const {
    const Clip* c = Find(name);
    return c ? c->length : 0;
}

const std::string& Clips::currentClip() const {
    // Gives the returned reference something lasting to point at before any clip was played.
    static const std::string none;
    return cursor_.clip() ? cursor_.clip()->name : none;
}

void Clips::Start() {
    // A clip chosen before Start is kept, even if it was stopped since.
    if (playAutomatically && !clips.empty() && clips.front() && !cursor_.clip()) Play(clips.front()->name);
}

void Clips::Update() {
    cursor_.Advance(Time::deltaTime, *object());
}

QB_REGISTER(Clips);

}  // namespace qb
