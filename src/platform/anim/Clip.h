#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "base/Arg.h"
#include "scene/FieldCodec.h"

namespace qb {

class SceneObject;

// How the way from one key to the next is shaped; the ease of a key applies to the segment that starts at it.
enum class Ease { Linear, In, Out, InOut, Step };

// What a track animates. Transform values are local; colour, alpha and sprite go to the object's widgets
// through Component::SetAnimated / SetAnimatedSprite.
enum class ClipProperty {
    PositionX,
    PositionY,
    Position,
    ScaleX,
    ScaleY,
    Scale,
    Rotation,
    ColorR,
    ColorG,
    ColorB,
    ColorA,
    Color,
    Alpha,
    Active,
    Sprite,
};

struct ClipKey {
    float time = 0;
    std::array<float, 4> value{};  // one number, [x, y], a colour, or 0 / 1 for "active"
    std::string text;              // "sprite"
    Ease ease = Ease::Linear;
};

struct ClipTrack {
    std::string path;      // from the clip player's object; "" is the object itself
    std::string property;  // as written in the file, e.g. "position.x"
    ClipProperty kind = ClipProperty::PositionX;
    std::vector<ClipKey> keys;    // in time order, at least one
    mutable bool warned = false;  // a missing target or widget is reported once
};

struct ClipEvent {
    float time = 0;
    std::string message;
    Arg arg;
};

// A named clip: keyframed properties of an object and its descendants, and messages sent at times.
//
// File form (inline in a clip player's field, or one clip per file under resources/Clips/<Folder>/<Name>.json):
//   {"name": "Jump", "length": 0.6, "loop": false,
//    "tracks": [{"path": "Vehicle/Body", "property": "position.y", "keys": [[0, 0], [0.3, 20, "out"], [0.6, 0]]}],
//    "events": [{"time": 0.1, "message": "StartJump"}, {"time": 0.6, "message": "EndJump", "arg": 1}]}
// Properties: "position.x", "position.y", "position" ([x, y]), "scale.x", "scale.y", "scale", "rotation",
// "color.r" .. "color.a", "color" ("#RRGGBB(AA)" or [r, g, b(, a)]), "alpha", "active" (bool) and "sprite" (a path);
// "active" and "sprite" always step. A key is [time, value(, ease)] or {"time", "value", "ease"}. The name
// defaults to the file name, the length to the time of the last key or event.
struct Clip {
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  // in time order
    std::string source;             // resource path when loaded from a file

    // Throws LoadError starting with `where` (the file, and the field for inline clips).
    static std::shared_ptr<const Clip> FromJson(const nlohmann::json& j, const std::string& where,
                                                const std::string& defaultName = {});
    // A clip file by resource path ("Clips/Vehicle/Jump"), loaded once and kept; null when there is no such
    // file. A malformed file throws LoadError naming the file and the offending entry.
    static std::shared_ptr<const Clip> Load(std::string_view resourcePath);
    static void ClearCache();

    // Applies the values at `time` to `root` and its descendants; fires nothing.
    void Apply(float time, SceneObject& root) const;
};

using ClipRef = std::shared_ptr<const Clip>;

// One clip's playback: its time, and the stepping shared by Clips and Animator. Events whose time lies in
// (previous, current] fire on the owner; right after Start or SetTime the window also includes its start, and a
// looping clip's window includes 0 again after each wrap, so every event fires once per loop. A clip that does
// not loop stops at its length with the end values applied.
class ClipCursor {
public:
    void Start(ClipRef clip, bool loop);
    // Stops and rewinds to 0, keeping the clip so a later Sample shows its first pose.
    void Stop();
    void SetTime(float t);
    // Advances by dt seconds: applies the values at the new time to owner, then fires the events passed.
    // Stops early, leaving the state alone, when a message handler starts, stops or moves this cursor.
    void Advance(double dt, SceneObject& owner);
    void Sample(SceneObject& owner) const;

    const ClipRef& clip() const { return clip_; }
    bool playing() const { return playing_; }
    float time() const { return static_cast<float>(time_); }

private:
    // False when a handler took over the cursor.
    bool Fire(const Clip& clip, double from, double to, bool includeFrom, SceneObject& owner, std::uint64_t serial);

    ClipRef clip_;
    double time_ = 0;
    bool loop_ = false;
    bool playing_ = false;
    bool fresh_ = false;  // no advance since Start, Stop or SetTime: an event at the current time still fires
    std::uint64_t serial_ = 0;
};

// A clip in a field: a resource path or an inline clip object.
template <>
struct FieldCodec<ClipRef> {
    static void Read(const nlohmann::json& j, ClipRef& v, LoadContext& ctx, const std::string& f);
};

}  // namespace qb
