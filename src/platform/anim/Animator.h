#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "anim/Clip.h"
#include "scene/Component.h"

namespace qb {

// {"name": "Run", "clip": <clip path or inline clip>, "loop": true}; "loop" defaults to the clip's own.
struct AnimatorState {
    std::string name;
    ClipRef clip;
    bool loop = false;
};

// {"from": "Run", "to": "Jump", "when": "isJumping", "is": true}; "from": "*" leaves any other state.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string when;
    bool is = true;
};

template <>
struct FieldCodec<AnimatorState> {
    static void Read(const nlohmann::json& j, AnimatorState& v, LoadContext& ctx, const std::string& f);
};

template <>
struct FieldCodec<AnimatorTransition> {
    static void Read(const nlohmann::json& j, AnimatorTransition& v, LoadContext& ctx, const std::string& f);
};

// The lists check, once their component is read, that the names they use are states of it.
template <>
struct FieldCodec<std::vector<AnimatorState>> {
    static void Read(const nlohmann::json& j, std::vector<AnimatorState>& v, LoadContext& ctx, const std::string& f);
};

template <>
struct FieldCodec<std::vector<AnimatorTransition>> {
    static void Read(const nlohmann::json& j, std::vector<AnimatorTransition>& v, LoadContext& ctx,
                     const std::string& f);
};

// A state machine of clips: one state plays at a time, at `speed` times scaled frame time, and boolean
// parameters move it along its transitions. It animates the same properties as Clips and fires the clip
// events on its object. The default state (or the first) starts at Start unless a state was played before.
class Animator : public Component {
    QB_COMPONENT(Animator)
public:
    static void Describe(Schema<Animator>& s);

    // Enters the state from its start; false (with a warning) when there is no such state.
    bool Play(std::string_view state);
    // Freezes the current pose: no advance and no transitions until the next Play.
    void StopPlayback();
    bool IsPlaying() const { return cursor_.playing() && !stopped_; }
    const std::string& currentState() const { return current_; }
    float stateTime() const { return cursor_.time(); }

    // Parameters read by the transitions at the next update; an unset parameter reads false.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    void Start() override;
    void Update() override;

    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // empty: the first state
    float speed = 1;           // 0 or below holds the pose

    // Checks that the default state and every transition name existing states; throws LoadError.
    void Validate(const LoadContext& ctx) const;

private:
    void PlayMessage(std::string state) { Play(state); }
    const AnimatorState* FindState(std::string_view name) const;
    void Enter(const AnimatorState& s);

    ClipCursor cursor_;
    std::string current_;
    bool stopped_ = false;
    std::vector<std::pair<std::string, bool>> bools_;
};

}  // namespace qb
