/*
 * Raises calls in two groups, the ones read from JSON first and then the run-time listeners, each
 * in list order. Reading has two stages: the syntax is checked and the calls stored at once, while
 * targets are looked up in deferred work, since the objects they name may not exist yet. Reading
 * replaces the JSON calls and leaves the listeners alone.
 */
#include "scene/Event.h"

#include "base/Log.h"
#include "scene/SceneObject.h"

namespace qb {

Event::ListenerId Event::AddListener(std::function<void()> fn) {
    // Ids count up from 1 and a removed one is not handed out again, so a stale id cannot remove a
    // newer listener.
    ListenerId id = next_++;
    listeners_.emplace_back(id, std::move(fn));
    return id;
}

void Event::RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Event::Invoke(const Arg& dynamicArg) {
    // Copies: a call may attach or detach listeners, or destroy the target.
    auto calls = persistent;
    // A listener removed during this round still runs, and one added waits for the next Invoke.
    auto listeners = listeners_;
    for (auto& c : calls)
        if (c.target && !c.target->IsDestroyed())
            c.target->SendMessage(c.message, std::holds_alternative<std::monostate>(c.arg) ? dynamicArg : c.arg);
    for (auto& [id, fn] : listeners)
        fn();
}

void FieldCodec<Event>::Read(const nlohmann::json& j, Event& v, LoadContext& ctx, const std::string& f) {
    if (!j.is_array()) detail::TypeFail(ctx, f, "a list of {\"target\", \"message\"}", j);
    v.persistent.clear();
    // Sized once, because the deferred work below keeps the addresses of the entries.
    v.persistent.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& c = j[i];
        std::string where = f + "[" + std::to_string(i) + "]";
        if (!c.is_object() || !c.contains("message") || !c["message"].is_string())
            detail::TypeFail(ctx, where, "{\"target\": path, \"message\": name}", c);
        for (auto& [k, x] : c.items())
            if (k != "target" && k != "message" && k != "arg")
                ctx.Fail("field '" + where + "': unknown key '" + k + "'");
        Event::PersistentCall& call = v.persistent[i];
        call.message = c["message"].get<std::string>();
        if (c.contains("arg")) {
            const auto& a = c["arg"];
            // The integer test comes first, as IsFloat accepts integers too: 3 is stored as an
            // int, 3.0 as a float.
            if (a.is_number_integer())
                call.arg = a.get<int>();
            else if (detail::IsFloat(a))
                call.arg = a.get<float>();
            else if (a.is_string())
                call.arg = a.get<std::string>();
            else if (a.is_boolean())
                call.arg = a.get<bool>() ? 1 : 0;
            else
                detail::TypeFail(ctx, where + ".arg", "a number or text", a);
        }
        if (c.contains("target") && !c["target"].is_string())
            detail::TypeFail(ctx, where + ".target", "an object path", c["target"]);
        const std::string target = c.contains("target") ? c["target"].get<std::string>() : ".";
        SceneObject* owner = ctx.owner;
        Event::PersistentCall* slot = &call;
        ctx.Defer([slot, target, owner, &ctx, where] {
            // By now ctx.owner may be another object, so relative paths need a copy holding the
            // owner saved at reading time.
            LoadContext local = ctx;
            local.owner = owner;
            slot->target = detail::ReadObjectPath(target, local, where + ".target");
            bool known = false;
            for (auto& comp : slot->target->components())
                if (comp->Type().Message(slot->message)) known = true;
            if (!known)
                ctx.Fail("field '" + where + "': object '" + slot->target->Path() + "' has no message '" +
                         slot->message + "'");
        });
    }
}

}  // namespace qb
