/*
 * Plays clips on a scene object through a small state machine loaded from JSON. The codecs fill
 * the state and transition lists and defer a check of the names that link them. Start enters the
 * default state unless one is already current; Update then takes at most one transition, chosen by
 * named booleans, and advances the shared cursor.
 */
#include "anim/Animator.h"

#include <algorithm>

#include "base/Log.h"
#include "scene/SceneObject.h"
#include "time/Time.h"

namespace qb {

namespace {

void CheckKeys(const nlohmann::json& j, std::initializer_list<std::string_view> allowed, LoadContext& ctx,
               const std::string& f) {
    for (auto& [k, v] : j.items())
        if (std::find(allowed.begin(), allowed.end(), k) == allowed.end())
            ctx.Fail("field '" + f + "': unknown key '" + k + "'");
}

// The final read needs the key to be present and a string, so it depends on Fail not returning.
std::string RequiredText(const nlohmann::json& j, const char* key, LoadContext& ctx, const std::string& f) {
    if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty())
        ctx.Fail("field '" + f + "': needs a \"" + key + "\"");
    return j[key].get<std::string>();
}

// The lists are read one element at a time; whether their names meet is known only once the component is read.
void DeferValidation(const void* list, LoadContext& ctx) {
    // Copied now because the deferred call must use the owner of this read, not whatever ctx.owner
    // holds later; ctx itself is captured by reference and must outlive the call.
    SceneObject* owner = ctx.owner;
    // The list's address picks out the Animator that holds it, so the list must be the member
    // itself, read in place. With both lists present, Validate runs twice.
    ctx.Defer([list, owner, &ctx] {
        if (!owner) return;
        for (auto& c : owner->components())
            if (auto* a = dynamic_cast<Animator*>(c.get()); a && (&a->states == list || &a->transitions == list))
                a->Validate(ctx);
    });
}

template <class T>
void ReadList(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx, const std::string& f) {
    if (!j.is_array()) detail::TypeFail(ctx, f, "a list", j);
    v.assign(j.size(), T{});
    for (size_t i = 0; i < j.size(); ++i)
        FieldCodec<T>::Read(j[i], v[i], ctx, f + "[" + std::to_string(i) + "]");
    DeferValidation(&v, ctx);
}

}  // namespace

void FieldCodec<std::vector<AnimatorState>>::Read(const nlohmann::json& j, std::vector<AnimatorState>& v,
                                                  LoadContext& ctx, const std::string& f) {
    ReadList(j, v, ctx, f);
}
void FieldCodec<std::vector<AnimatorTransition>>::Read(const nlohmann::json& j, std::vector<AnimatorTransition>& v,
                                                       LoadContext& ctx, const std::string& f) {
    ReadList(j, v, ctx, f);
}

void FieldCodec<AnimatorState>::Read(const nlohmann::json& j, AnimatorState& v, LoadContext& ctx,
                                     const std::string& f) {
    if (!j.is_object()) detail::TypeFail(ctx, f, "{\"name\", \"clip\", \"loop\"}", j);
    CheckKeys(j, {"name", "clip", "loop"}, ctx, f);
    v.name = RequiredText(j, "name", ctx, f);
    v.clip = nullptr;
    if (j.contains("clip")) {
        const auto& c = j["clip"];
        // An object is a clip written inline, built under the state's name; other values go
        // through the ClipRef codec.
        if (c.is_object())
            v.clip = Clip::FromJson(c, ctx.file + ": field '" + f + ".clip'", v.name);
        else
            FieldCodec<ClipRef>::Read(c, v.clip, ctx, f + ".clip");
    }
    // The clip's own setting is the default and an explicit "loop" overrides it; without a clip
    // the default is false.
    v.loop = v.clip && v.clip->loop;
    if (j.contains("loop")) FieldCodec<bool>::Read(j["loop"], v.loop, ctx, f + ".loop");
}

void FieldCodec<AnimatorTransition>::Read(const nlohmann::json& j, AnimatorTransition& v, LoadContext& ctx,
                                          const std::string& f) {
    if (!j.is_object()) detail::TypeFail(ctx, f, "{\"from\", \"to\", \"when\", \"is\"}", j);
    CheckKeys(j, {"from", "to", "when", "is"}, ctx, f);
    v.from = RequiredText(j, "from", ctx, f);
    v.to = RequiredText(j, "to", ctx, f);
    v.when = RequiredText(j, "when", ctx, f);
    v.is = true;
    if (j.contains("is")) FieldCodec<bool>::Read(j["is"], v.is, ctx, f + ".is");
}

void Animator::Describe(Schema<Animator>& s) {
    s.Field("states", &Animator::states)
        .Field("transitions", &Animator::transitions)
        .Field("defaultState", &Animator::defaultState)
        .Field("speed", &Animator::speed)
        .Message("Play", &Animator::PlayMessage)
        .Message("StopPlayback", &Animator::StopPlayback);
}

// An empty defaultState passes because Start falls back to the first state. The "*" wildcard is
// accepted only as a source.
void Animator::Validate(const LoadContext& ctx) const {
    std::string who = "object '" + (object() ? object()->name : std::string("?")) + "': Animator: ";
    if (!defaultState.empty() && !FindState(defaultState))
        ctx.Fail(who + "default state '" + defaultState + "' is not one of its states");
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        std::string where = who + "transitions[" + std::to_string(i) + "]: ";
        if (t.from != "*" && !FindState(t.from)) ctx.Fail(where + "no state '" + t.from + "'");
        if (!FindState(t.to)) ctx.Fail(where + "no state '" + t.to + "'");
    }
}

// The first of several states with one name wins. The pointer leads into states, so changing that
// list can invalidate it.
const AnimatorState* Animator::FindState(std::string_view name) const {
    for (const AnimatorState& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

// Also lifts an earlier StopPlayback, and starts the clip again even if this state was already
// current.
void Animator::Enter(const AnimatorState& s) {
    current_ = s.name;
    stopped_ = false;
    cursor_.Start(s.clip, s.loop);
}

bool Animator::Play(std::string_view state) {
    const AnimatorState* s = FindState(state);
    if (!s) {
        Log::Warning("Animator: no state '" + std::string(state) + "' on '" + (object() ? object()->Path() : "?") +
                     "'");
        return false;
    }
    Enter(*s);
    return true;
}

// The current state is kept, but Update returns before looking at transitions, so changing a
// boolean does not resume playback; entering a state does.
void Animator::StopPlayback() {
    stopped_ = true;
}

void Animator::SetBool(std::string_view name, bool value) {
    for (auto& [n, v] : bools_)
        if (n == name) {
            v = value;
            return;
        }
    bools_.emplace_back(std::string(name), value);
}

// A name that was never set reads as false, so a transition with "is" false can fire before
// SetBool is called.
bool Animator::GetBool(std::string_view name) const {
    for (auto& [n, v] : bools_)
        if (n == name) return v;
    return false;
}

void Animator::Start() {
    if (!current_.empty() || states.empty()) return;
    const AnimatorState* s = defaultState.empty() ? &states.front() : FindState(defaultState);
    if (!s) {
        Log::Warning("Animator: no default state '" + defaultState + "' on '" + object()->Path() + "'");
        s = &states.front();
    }
    Enter(*s);
}

void Animator::Update() {
    if (stopped_ || current_.empty()) return;
    for (const AnimatorTransition& t : transitions) {
        // "*" leaves every state except its own target; otherwise it would restart the target on
        // each update while its condition held. A named source equal to its target does restart.
        bool leaves = t.from == "*" ? t.to != current_ : t.from == current_;
        if (!leaves || GetBool(t.when) != t.is) continue;
        if (const AnimatorState* s = FindState(t.to)) Enter(*s);
        // List order is priority: the first match ends the search.
        break;
    }
    // A state entered above advances in this same update. Negative speed counts as 0, and speed
    // 0.5 turns a 0.02 step into 0.01.
    cursor_.Advance(static_cast<double>(Time::deltaTime) * std::max(speed, 0.0f), *object());
}

QB_REGISTER(Animator);

}  // namespace qb
