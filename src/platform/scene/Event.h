#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/Arg.h"
#include "scene/FieldCodec.h"

namespace qb {

class SceneObject;

// A list of calls raised together, such as a button's click: calls set in the scene file (a message on an
// object) and listeners attached and detached at run time.
class Event {
public:
    struct PersistentCall {
        SceneObject* target = nullptr;
        std::string message;
        Arg arg;
    };
    using ListenerId = int;

    ListenerId AddListener(std::function<void()> fn);
    void RemoveListener(ListenerId id);
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    // Persistent calls without an argument of their own receive dynamicArg (a slider's value, a field's text).
    void Invoke(const Arg& dynamicArg = {});

    std::vector<PersistentCall> persistent;

private:
    std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
    ListenerId next_ = 1;
};

// [{"target": "Canvas/ScreenChanger", "message": "ToGameAnim", "arg": 1}, ...]; the target must publish the
// message.
template <>
struct FieldCodec<Event> {
    static void Read(const nlohmann::json& j, Event& v, LoadContext& ctx, const std::string& f);
};

}  // namespace qb
