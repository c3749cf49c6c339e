#include "anim/Clip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

#include "base/JsonText.h"
#include "base/Log.h"
#include "scene/Resources.h"
#include "scene/SceneObject.h"

namespace qb {

namespace {

// Same tolerance as routine waits: a clip stepped by 1/60 s reaches 1 s on the 60th frame.
constexpr double kTimeEpsilon = 1e-6;
// A tiny looping clip stepped across a long stall fires at most this many loops of events.
constexpr int kMaxWrapsPerAdvance = 100;

struct PropertyName {
    std::string_view name;
    ClipProperty kind;
};
// Names are matched whole, so the order of rows is free. A name missing here makes ParseClip
// throw.
constexpr PropertyName kProperties[] = {
    {"position.x", ClipProperty::PositionX}, {"position.y", ClipProperty::PositionY},
    {"position", ClipProperty::Position},    {"scale.x", ClipProperty::ScaleX},
    {"scale.y", ClipProperty::ScaleY},       {"scale", ClipProperty::Scale},
    {"rotation", ClipProperty::Rotation},    {"color.r", ClipProperty::ColorR},
    {"color.g", ClipProperty::ColorG},       {"color.b", ClipProperty::ColorB},
    {"color.a", ClipProperty::ColorA},       {"color", ClipProperty::Color},
    {"alpha", ClipProperty::Alpha},          {"active", ClipProperty::Active},
    {"sprite", ClipProperty::Sprite},
};

// Kinds whose values cannot be blended: ParseClip forces their ease to Step, and ApplyTrack takes
// their key whole instead of calling ValueAt.
bool IsStep(ClipProperty k) {
    return k == ClipProperty::Active || k == ClipProperty::Sprite;
}

// How many leading slots of ClipKey::value the kind fills.
int Components(ClipProperty k) {
    switch (k) {
        case ClipProperty::Position:
        case ClipProperty::Scale:
            return 2;
        case ClipProperty::Color:
            return 4;
        default:
            return 1;
    }
}

// Maps the fraction u of a segment, from 0 to 1, to a blend weight. InOut joins two parabolas at
// 0.5: u = 0.25 gives 0.125 and u = 0.75 gives 0.875. Step gives 0, which holds the first key's
// value until the next key is reached.
float Shape(Ease e, float u) {
    switch (e) {
        case Ease::In:
            return u * u;
        case Ease::Out:
            return 1 - (1 - u) * (1 - u);
        case Ease::InOut:
            return u < 0.5f ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u);
        case Ease::Step:
            return 0;
        default:
            return u;
    }
}

// Index of the last key at or before t (the first key before it starts).
size_t KeyAt(const std::vector<ClipKey>& keys, float t) {
    // The search finds the first key later than t, and the key before it is the answer. Of keys
    // with equal times the last wins: times 0, 1, 1, 2 with t = 1 give index 2.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const ClipKey& k) { return x < k.time; });
    return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

// Blends between the two keys around t. From 0 at time 0 to 20 at time 0.5 with ease "out", t =
// 0.25 gives u = 0.5, shaped to 0.75, so the value is 15.
std::array<float, 4> ValueAt(const ClipTrack& track, float t) {
    const auto& keys = track.keys;
    size_t i = KeyAt(keys, t);
    const ClipKey& a = keys[i];
    // Outside the keyed range the nearest key's value holds. Past this test a.time < t < b.time,
    // so the division below never has a zero divisor.
    if (i + 1 >= keys.size() || t <= a.time) return a.value;
    const ClipKey& b = keys[i + 1];
    float u = Shape(a.ease, (t - a.time) / (b.time - a.time));
    std::array<float, 4> v{};
    for (size_t c = 0; c < v.size(); ++c)
        v[c] = a.value[c] + (b.value[c] - a.value[c]) * u;
    return v;
}

// Offers a widget property to every component of the object; false when none takes it.
bool SetOnWidgets(SceneObject& o, std::string_view property, float value) {
    // There is no early exit: each component gets the offer, so several widgets on one object can
    // animate together.
    bool taken = false;
    for (size_t i = 0; i < o.components().size(); ++i)
        if (o.components()[i]->SetAnimated(property, value)) taken = true;
    return taken;
}

bool SetSpriteOnWidgets(SceneObject& o, const std::string& sprite) {
    bool taken = false;
    for (size_t i = 0; i < o.components().size(); ++i)
        if (o.components()[i]->SetAnimatedSprite(sprite)) taken = true;
    return taken;
}

// False when no widget of the object has the property.
bool ApplyTrack(const ClipTrack& track, float t, SceneObject& o) {
    if (track.kind == ClipProperty::Sprite) return SetSpriteOnWidgets(o, track.keys[KeyAt(track.keys, t)].text);
    if (track.kind == ClipProperty::Active) {
        // The object itself takes the flag, so this kind never leads to the missing-widget warning
        // in Clip::Apply.
        o.SetActive(track.keys[KeyAt(track.keys, t)].value[0] != 0);
        return true;
    }
    std::array<float, 4> v = ValueAt(track, t);
    switch (track.kind) {
        // An object whose rect owns its position (an anchored canvas widget) is moved through the rect.
        case ClipProperty::PositionX:
            if (!SetOnWidgets(o, "position.x", v[0])) o.localPosition.x = v[0];
            return true;
        case ClipProperty::PositionY:
            if (!SetOnWidgets(o, "position.y", v[0])) o.localPosition.y = v[0];
            return true;
        case ClipProperty::Position:
            // Each axis falls back on its own: a component may take x while the local position
            // takes y.
            if (!SetOnWidgets(o, "position.x", v[0])) o.localPosition.x = v[0];
            if (!SetOnWidgets(o, "position.y", v[1])) o.localPosition.y = v[1];
            return true;
        case ClipProperty::ScaleX:
            o.localScale.x = v[0];
            return true;
        case ClipProperty::ScaleY:
            o.localScale.y = v[0];
            return true;
        case ClipProperty::Scale:
            o.localScale.x = v[0];
            o.localScale.y = v[1];
            return true;
        case ClipProperty::Rotation:
            // Numbers are blended as written, with no search for the shorter turn: linear keys 350
            // and 10 pass through 180 halfway.
            o.localRotation = v[0];
            return true;
        case ClipProperty::Color: {
            // The red channel alone decides whether the colour counts as taken.
            bool taken = SetOnWidgets(o, "color.r", v[0]);
            SetOnWidgets(o, "color.g", v[1]);
            SetOnWidgets(o, "color.b", v[2]);
            SetOnWidgets(o, "color.a", v[3]);
            return taken;
        }
        default:
            // Single colour channels and alpha end up here, offered to widgets under the name
            // written in the file.
            return SetOnWidgets(o, track.property, v[0]);
    }
}

Arg ReadArg(const nlohmann::json& a, const std::function<void(const std::string&)>& fail) {
    // Integers are tested first, so 1 arrives as an int and 1.0 as a float.
    if (a.is_number_integer()) return a.get<int>();
    if (detail::IsFloat(a)) return a.get<float>();
    if (a.is_string()) return a.get<std::string>();
    if (a.is_boolean()) return a.get<bool>() ? 1 : 0;
    fail("'arg' must be a number, a text or a boolean, found " + JsonText::Brief(a));
    // The callback passed by ParseClip throws, so this return only completes the function's
    // signature.
    return {};
}

// Parsed files by full file path, created on first use. Load and ClearCache share it without a
// lock, so they belong on one thread.
std::map<std::string, ClipRef, std::less<>>& Cache() {
    static std::map<std::string, ClipRef, std::less<>> cache;
    return cache;
}

// Throws at the first problem, so a half-built clip never gets out. `defaultName` is the file's
// stem for Load and usually empty for inline clips.
std::shared_ptr<Clip> ParseClip(const nlohmann::json& j, const std::string& where, const std::string& defaultName) {
    auto clip = std::make_shared<Clip>();
    clip->name = defaultName;
    // The name is read ahead of the checks because the error label is built from it.
    if (j.is_object() && j.contains("name") && j["name"].is_string()) clip->name = j["name"].get<std::string>();
    std::string label = where + ": clip '" + clip->name + "'";
    // Always throws, so the code after a failed check can rely on what was checked.
    auto fail = [&label](const std::string& what) { throw LoadError(label + ": " + what); };

    if (!j.is_object()) throw LoadError(where + ": a clip must be a JSON object, found " + JsonText::Brief(j));
    // Unknown keys are errors, so a misspelt "lop" is reported instead of quietly leaving the clip
    // without its loop.
    for (auto& [k, v] : j.items()) {
        if (k != "name" && k != "length" && k != "loop" && k != "tracks" && k != "events")
            fail("unknown key '" + k + "'");
    }
    if (clip->name.empty()) throw LoadError(where + ": a clip needs a \"name\"");
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) fail("'loop' must be true or false");
        clip->loop = j["loop"].get<bool>();
    }

    // Latest key or event time so far; it becomes the length when the JSON gives none.
    float lastTime = 0;
    if (j.contains("tracks")) {
        if (!j["tracks"].is_array()) fail("'tracks' must be a list");
        for (size_t ti = 0; ti < j["tracks"].size(); ++ti) {
            const auto& tj = j["tracks"][ti];
            std::string tlabel = "track " + std::to_string(ti);
            if (!tj.is_object()) fail(tlabel + ": must be {\"path\", \"property\", \"keys\"}");
            for (auto& [k, v] : tj.items())
                if (k != "path" && k != "property" && k != "keys") fail(tlabel + ": unknown key '" + k + "'");
            ClipTrack track;
            if (tj.contains("path")) {
                if (!tj["path"].is_string()) fail(tlabel + ": 'path' must be a text");
                track.path = tj["path"].get<std::string>();
            }
            if (!tj.contains("property") || !tj["property"].is_string()) fail(tlabel + ": needs a \"property\"");
            track.property = tj["property"].get<std::string>();
            tlabel += " ('" + track.path + "' " + track.property + ")";
            auto known = std::find_if(std::begin(kProperties), std::end(kProperties),
                                      [&](const PropertyName& p) { return p.name == track.property; });
            if (known == std::end(kProperties)) fail(tlabel + ": unknown property '" + track.property + "'");
            track.kind = known->kind;

            // KeyAt and ValueAt read the first key without testing for one, so an empty list must
            // be stopped here.
            if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty())
                fail(tlabel + ": needs a non-empty list of \"keys\"");
            for (size_t ki = 0; ki < tj["keys"].size(); ++ki) {
                const auto& kj = tj["keys"][ki];
                std::string klabel = tlabel + ": key " + std::to_string(ki);
                // Views into the document, not copies: a copy of a deeply nested value would recurse as deep.
                static const nlohmann::json kNoEase;
                // The array and object forms are both reduced to these three pointers, so the
                // checks below are written once. The ease starts at a JSON null, which means
                // linear unless the kind always steps.
                const nlohmann::json* at = nullptr;
                const nlohmann::json* valueAt = nullptr;
                const nlohmann::json* easeAt = &kNoEase;
                if (kj.is_array() && (kj.size() == 2 || kj.size() == 3)) {
                    at = &kj[0];
                    valueAt = &kj[1];
                    if (kj.size() == 3) easeAt = &kj[2];
                } else if (kj.is_object() && kj.contains("time") && kj.contains("value")) {
                    for (auto& [k, v] : kj.items())
                        if (k != "time" && k != "value" && k != "ease") fail(klabel + ": unknown key '" + k + "'");
                    at = &kj["time"];
                    valueAt = &kj["value"];
                    if (kj.contains("ease")) easeAt = &kj["ease"];
                } else {
                    // Throws, so `at` and `valueAt` are set from here on.
                    fail(klabel + ": expected [time, value(, ease)], found " + JsonText::Brief(kj));
                }
                const nlohmann::json& time = *at;
                const nlohmann::json& value = *valueAt;
                const nlohmann::json& ease = *easeAt;
                ClipKey key;
                if (!detail::IsFloat(time) || time.get<float>() < 0) fail(klabel + ": time must be a number from 0");
                key.time = time.get<float>();
                // KeyAt's binary search needs this order. Equal times pass and make an instant
                // jump: [[0, 0], [1, 5], [1, 9]] climbs towards 5 and shows 9 at time 1.
                if (!track.keys.empty() && key.time < track.keys.back().time)
                    fail(klabel + ": keys must be in time order");

                auto expected = [&](const char* what) {
                    fail(klabel + ": expected " + what + ", found " + JsonText::Brief(value));
                };
                if (track.kind == ClipProperty::Active) {
                    if (!value.is_boolean()) expected("true or false");
                    // Kept as a number in the shared value array; ApplyTrack compares it with 0.
                    key.value[0] = value.get<bool>() ? 1.0f : 0.0f;
                } else if (track.kind == ClipProperty::Sprite) {
                    if (!value.is_string()) expected("a sprite path");
                    key.text = value.get<std::string>();
                } else if (track.kind == ClipProperty::Color) {
                    // The colour codec reports errors through a context, so a local one carries
                    // the clip's label to it.
                    LoadContext ctx;
                    ctx.file = label;
                    Color c;
                    FieldCodec<Color>::Read(value, c, ctx, klabel);
                    key.value = {c.r, c.g, c.b, c.a};
                } else if (Components(track.kind) == 2) {
                    if (!value.is_array() || value.size() != 2 || !detail::IsFloat(value[0]) ||
                        !detail::IsFloat(value[1]))
                        expected("[x, y]");
                    key.value[0] = value[0].get<float>();
                    key.value[1] = value[1].get<float>();
                } else {
                    if (!detail::IsFloat(value)) expected("a number");
                    key.value[0] = value.get<float>();
                }

                if (!ease.is_null()) {
                    static const std::pair<std::string_view, Ease> eases[] = {{"linear", Ease::Linear},
                                                                              {"in", Ease::In},
                                                                              {"out", Ease::Out},
                                                                              {"inout", Ease::InOut},
                                                                              {"step", Ease::Step}};
                    // An ease that is not a text matches no entry and fails just like an unknown
                    // word.
                    auto e = std::find_if(std::begin(eases), std::end(eases), [&](auto& p) {
                        return ease.is_string() && p.first == ease.get<std::string>();
                    });
                    if (e == std::end(eases))
                        fail(klabel + ": ease must be \"linear\", \"in\", \"out\", \"inout\" or \"step\", found " +
                             JsonText::Brief(ease));
                    key.ease = e->second;
                }
                // Set after the ease was checked, so a wrong word is still rejected on tracks that
                // ignore it.
                if (IsStep(track.kind)) key.ease = Ease::Step;
                lastTime = std::max(lastTime, key.time);
                track.keys.push_back(std::move(key));
            }
            clip->tracks.push_back(std::move(track));
        }
    }

    if (j.contains("events")) {
        if (!j["events"].is_array()) fail("'events' must be a list");
        for (size_t ei = 0; ei < j["events"].size(); ++ei) {
            const auto& ej = j["events"][ei];
            std::string elabel = "event " + std::to_string(ei);
            auto efail = [&](const std::string& what) { fail(elabel + ": " + what); };
            if (!ej.is_object()) efail("must be {\"time\", \"message\"}");
            for (auto& [k, v] : ej.items())
                if (k != "time" && k != "message" && k != "arg") efail("unknown key '" + k + "'");
            if (!ej.contains("time") || !detail::IsFloat(ej["time"]) || ej["time"].get<float>() < 0)
                efail("needs a \"time\" from 0");
            if (!ej.contains("message") || !ej["message"].is_string() || ej["message"].get<std::string>().empty())
                efail("needs a \"message\"");
            ClipEvent e;
            e.time = ej["time"].get<float>();
            e.message = ej["message"].get<std::string>();
            if (ej.contains("arg")) e.arg = ReadArg(ej["arg"], efail);
            lastTime = std::max(lastTime, e.time);
            clip->events.push_back(std::move(e));
        }
        // Fire stops at the first event past its window, so it needs time order. The stable sort
        // keeps events with equal times in file order.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }

    // Keys up to 0.6 and an event at 0.8 give 0.8; a clip with neither has length 0.
    clip->length = lastTime;
    if (j.contains("length")) {
        if (!detail::IsFloat(j["length"]) || j["length"].get<float>() < 0) fail("'length' must be a number from 0");
        clip->length = j["length"].get<float>();
        // An event past the end could never fire, so it is refused. Keys may lie beyond the
        // length, since they still shape the segment that the end cuts: keys at 0 and 1 with
        // length 0.5 stop halfway.
        for (auto& e : clip->events)
            if (e.time > clip->length + kTimeEpsilon)
                fail("event '" + e.message + "' at " + std::to_string(e.time) + " lies beyond the length");
    }
    return clip;
}

}  // namespace

std::shared_ptr<const Clip> Clip::FromJson(const nlohmann::json& j, const std::string& where,
                                           const std::string& defaultName) {
    return ParseClip(j, where, defaultName);
}

std::shared_ptr<const Clip> Clip::Load(std::string_view resourcePath) {
    std::filesystem::path file = Resources::File(resourcePath);
    std::string key = file.string();
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::error_code ec;  // a name too long for the file system is no clip, like a missing one
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    std::string error;
    auto json = Resources::LoadJson(resourcePath, &error);
    if (!json) throw LoadError(error);
    auto clip = ParseClip(*json, key, file.stem().string());
    clip->source = std::string(resourcePath);
    cache.emplace(key, clip);
    return clip;
}

// Drops only the cache's own references. Cursors and fields keep their clips alive, and a later
// Load builds a separate object.
void Clip::ClearCache() {
    Cache().clear();
}

// Tracks run in list order, so the later of two that write the same property wins. Paths are
// resolved at each call, and no object pointer is kept between calls.
void Clip::Apply(float time, SceneObject& root) const {
    for (const ClipTrack& track : tracks) {
        SceneObject* target = track.path.empty() ? &root : root.Find(track.path);
        if (!target) {
            // The flag sits on the shared clip, so one warning serves all objects playing it. The
            // track is still tried at each call.
            if (!track.warned)
                Log::Warning("Clip '" + name + "': no object '" + track.path + "' under '" + root.Path() + "'");
            track.warned = true;
            continue;
        }
        if (!ApplyTrack(track, time, *target) && !track.warned) {
            Log::Warning("Clip '" + name + "': no component of '" + target->Path() + "' takes '" + track.property +
                         "'");
            track.warned = true;
        }
    }
}

// A null clip is accepted and leaves the cursor not playing. The new serial tells an Advance still
// running further up the call stack that its playback is over.
void ClipCursor::Start(ClipRef clip, bool loop) {
    clip_ = std::move(clip);
    loop_ = loop;
    time_ = 0;
    playing_ = clip_ != nullptr;
    fresh_ = true;
    ++serial_;
}

// The object is not touched, so it keeps its last pose until something samples or plays again.
void ClipCursor::Stop() {
    playing_ = false;
    time_ = 0;
    fresh_ = true;
    ++serial_;
}

// Clamps to the clip, or to 0 without one: 5 on a clip of length 2 becomes 2. Neither applies the
// pose nor changes whether the cursor plays.
void ClipCursor::SetTime(float t) {
    double length = clip_ ? clip_->length : 0;
    time_ = std::clamp(static_cast<double>(t), 0.0, length);
    fresh_ = true;
    ++serial_;
}

void ClipCursor::Sample(SceneObject& owner) const {
    if (clip_) clip_->Apply(static_cast<float>(time_), owner);
}

// Both ends are shifted by the same tolerance, so an event near the border of two adjoining
// windows falls in exactly one. An event at 0.5 fires in the window ending at 0.5 and is skipped
// by the one starting there, unless includeFrom is set.
bool ClipCursor::Fire(const Clip& clip, double from, double to, bool includeFrom, SceneObject& owner,
                      std::uint64_t serial) {
    for (const ClipEvent& e : clip.events) {
        if (e.time > to + kTimeEpsilon) break;
        bool after = includeFrom ? e.time >= from - kTimeEpsilon : e.time > from + kTimeEpsilon;
        if (!after) continue;
        if (!owner.SendMessage(e.message, e.arg))
            Log::Warning("Clip '" + clip.name + "': no component of '" + owner.Path() + "' handles '" + e.message +
                         "'");
        // Tested after each message, because the remaining events belong to a playback the handler
        // may just have ended.
        if (serial_ != serial) return false;
    }
    return true;
}

void ClipCursor::Advance(double dt, SceneObject& owner) {
    if (!playing_ || !clip_) return;
    ClipRef clip = clip_;  // a handler may replace clip_ while this one fires
    const std::uint64_t serial = serial_;
    const double length = clip->length;
    const double from = time_;
    const bool includeFrom = fresh_;
    // Cleared before any callback runs, so a Start or SetTime made by a handler can set it again
    // and keep it.
    fresh_ = false;
    // A negative dt counts as 0, so time never runs backwards.
    double to = from + std::max(dt, 0.0);

    // A looping clip of length 0 takes the path below, as there is nothing to wrap by: subtracting
    // 0 makes no progress and fmod by 0 gives NaN.
    if (loop_ && length > 0) {
        int wraps = 0;
        // With length 1, from 0.9 and dt 2.3, `to` goes from 3.2 to 0.2 in 3 wraps. The events
        // then fire for 0.9 to 1, twice for the whole clip, and for 0 to 0.2.
        while (to + kTimeEpsilon >= length && wraps < kMaxWrapsPerAdvance) {
            to -= length;
            ++wraps;
        }
        // At the cap, the whole loops still left are dropped without firing their events.
        if (wraps == kMaxWrapsPerAdvance) to = std::fmod(to, length);
        // The tolerance can wrap slightly early and leave a tiny negative time: 0.9999995 with
        // length 1 becomes -0.0000005.
        to = std::max(to, 0.0);
        // Stored before any callback, so handlers read the new time and a SetTime of theirs is not
        // overwritten.
        time_ = to;
        clip->Apply(static_cast<float>(to), owner);
        // Applying values calls into components, which may have taken over this cursor.
        if (serial_ != serial) return;
        if (wraps == 0) {
            Fire(*clip, from, to, includeFrom, owner, serial);
            return;
        }
        if (!Fire(*clip, from, length, includeFrom, owner, serial)) return;
        for (int i = 1; i < wraps; ++i)
            if (!Fire(*clip, 0, length, true, owner, serial)) return;
        Fire(*clip, 0, to, true, owner, serial);
        return;
    }

    bool ended = to + kTimeEpsilon >= length;
    // Snapping to the length applies the exact end pose and puts events at the end inside the
    // window.
    if (ended) to = length;
    time_ = to;
    clip->Apply(static_cast<float>(to), owner);
    if (serial_ != serial) return;
    if (!Fire(*clip, from, to, includeFrom, owner, serial)) return;
    // Cleared after the events, so a handler at the end still sees the cursor playing. If it
    // restarted the clip, the return above keeps the new playback from being stopped here.
    if (ended) playing_ = false;
}

void FieldCodec<ClipRef>::Read(const nlohmann::json& j, ClipRef& v, LoadContext& ctx, const std::string& f) {
    if (j.is_string()) {
        std::string path = j.get<std::string>();
        try {
            v = Clip::Load(path);
        } catch (const LoadError& e) {
            // Load's message names the clip file; this puts the field that asked for it in front.
            ctx.Fail("field '" + f + "': " + e.what());
        }
        // Load reports an absent file by null, not by throwing, so that case is turned into a
        // failure here.
        if (!v) ctx.Fail("field '" + f + "': no clip file '" + path + "'");
    } else if (j.is_object()) {
        v = Clip::FromJson(j, ctx.file + ": field '" + f + "'");
    } else {
        detail::TypeFail(ctx, f, "a clip path or a clip object", j);
    }
}

}  // namespace qb
