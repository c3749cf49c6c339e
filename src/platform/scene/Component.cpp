/*
 * Passes a component's enabling, timed messages and routines on to its object and scene, which
 * keep the actual state. Without an object, or for timers without a scene, these requests are
 * silently dropped.
 */
#include "scene/Component.h"

#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "scene/SceneRef.h"

namespace qb {

Component::~Component() {
    SceneRefSlot::Forget(this);
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!object_ || !object_->scene()) return;
    // Runs even when the object is inactive in the hierarchy, whereas the activation and OnDisable
    // below are skipped then.
    object_->scene()->Refresh(this);
    if (!object_->ActiveInHierarchy()) return;
    if (on) {
        object_->scene()->Activate(object_);
    } else if (onEnabledCalled_) {
        // Lowered before the callback, so a nested SetEnabled inside OnDisable finds it already
        // down and cannot run OnDisable twice for one enabling.
        onEnabledCalled_ = false;
        OnDisable();
    }
}

void Component::Invoke(std::string_view message, float delay) {
    if (object_ && object_->scene()) object_->scene()->AddInvoke(this, std::string(message), delay, 0, false);
}

void Component::InvokeRepeating(std::string_view message, float delay, float rate) {
    if (object_ && object_->scene()) object_->scene()->AddInvoke(this, std::string(message), delay, rate, true);
}

void Component::CancelInvoke() {
    if (object_ && object_->scene()) object_->scene()->CancelInvokes(this, nullptr);
}

void Component::CancelInvoke(std::string_view message) {
    std::string m(message);
    if (object_ && object_->scene()) object_->scene()->CancelInvokes(this, &m);
}

bool Component::IsInvoking(std::string_view message) const {
    return object_ && object_->scene() && object_->scene()->IsInvoking(this, message);
}

// Looks the message up in the component's runtime type; false means that type has no such message,
// and nothing ran.
bool Component::Call(std::string_view message, const Arg& arg) {
    const MessageInfo* m = Type().Message(message);
    if (!m) return false;
    m->call(*this, arg);
    return true;
}

void Component::StartRoutine(Routine r, std::string name) {
    if (object_) object_->StartRoutine(std::move(r), std::move(name));
}

}  // namespace qb
