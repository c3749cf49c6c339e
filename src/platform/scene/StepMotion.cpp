#include "scene/StepMotion.h"

#include "scene/SceneObject.h"

namespace qb {

void StepMotion::BeforeStep(const std::vector<Component*>& fixedUpdates) {
    lastRecorded_ = recording_;
    recorded_.clear();
    if (!recording_) return;
    ++step_;
    for (Component* c : fixedUpdates) {
        SceneObject* top = c->object();
        if (!top || top->stepPlace_.step == step_) continue;
        stack_.assign(1, top);
        while (!stack_.empty()) {
            SceneObject* o = stack_.back();
            stack_.pop_back();
            if (o->stepPlace_.step == step_ || !o->ActiveInHierarchy()) continue;
            o->stepPlace_.step = step_;
            o->stepPlace_.from = o->localPosition;
            recorded_.push_back(o);
            for (auto& child : o->children())
                stack_.push_back(child.get());
        }
    }
}

void StepMotion::AfterStep() {
    // Objects are destroyed only at the end of a frame, so every one recorded is still there.
    for (SceneObject* o : recorded_)
        o->stepPlace_.to = o->localPosition;
    recorded_.clear();
}

Vec3 StepMotion::Drawn(const SceneObject& o) const {
    const SceneObject::StepPlace& p = o.stepPlace_;
    if (!lastRecorded_ || fraction_ >= 1 || p.step != step_ || !(o.localPosition == p.to)) return o.localPosition;
    // From the end back, so a whole step gives the state to the bit.
    return p.to + (p.from - p.to) * (1 - fraction_);
}

}  // namespace qb
