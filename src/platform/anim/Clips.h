#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "anim/Clip.h"
#include "scene/Component.h"

namespace qb {

// The named-clip player: plays one of its clips at a time on its object and the object's descendants, advancing
// by scaled frame time while it is enabled and its object is active. Clip events call messages on this object.
class Clips : public Component {
    QB_COMPONENT(Clips)
public:
    static void Describe(Schema<Clips>& s);

    // Restarts the clip from 0 and stops any other; false (with a warning) when there is no clip of that name.
    bool Play(std::string_view name);
    // Stops and rewinds; the clip stays current, so Sample then shows its first pose.
    void Stop();
    void Stop(std::string_view name);  // only if that clip is the current one
    // Applies the current clip's values at the current time now, playing or not; fires no events.
    void Sample();

    bool IsPlaying() const { return cursor_.playing(); }
    bool IsPlaying(std::string_view name) const;
    bool HasClip(std::string_view name) const { return Find(name) != nullptr; }
    float GetClipLength(std::string_view name) const;  // 0 when there is no such clip
    const Clip* Find(std::string_view name) const;     // the first clip of that name

    // The current (playing or last) clip and its time; SetTime moves it without firing the events passed over.
    const std::string& currentClip() const;
    float time() const { return cursor_.time(); }
    void SetTime(float t) { cursor_.SetTime(t); }

    void Start() override;
    void Update() override;

    std::vector<ClipRef> clips;      // resource paths or inline clips
    bool playAutomatically = false;  // the first clip plays at Start

private:
    void PlayMessage(std::string name) { Play(name); }
    void StopMessage() { Stop(); }

    ClipCursor cursor_;
};

}  // namespace qb
