/*
 * Each frame moves a paper towards its target's current position, and destroys it on hitting an
 * object tagged Home or once the target is gone. Papers join a shared list in SetTarget or Start,
 * whichever runs first, so ForgetTarget can find those aimed at a given house and null their
 * pointer; their next Update then destroys them.
 */
#include "world/Newspaper.h"

#include "physics/Collider.h"
#include "scene/SceneObject.h"
#include "time/Time.h"

namespace quobble {

void Newspaper::Describe(qb::Schema<Newspaper>& s) {
    s.Field("target", &Newspaper::target);
}

void Newspaper::SetTarget(qb::SceneObject* home) {
    target = home;
    Link();
}

void Newspaper::Start() {
    startPos = object()->WorldPosition().xy();
    Link();
}

void Newspaper::Update() {
    if (!target || target->IsDestroyed()) {
        qb::Destroy(object());
        return;
    }
    time += qb::Time::deltaTime;
    // time is the fraction of the way, not a speed: at 0.25 the paper is a quarter of the way from
    // its start to where the house is now.
    qb::Vec2 p = qb::Lerp(startPos, target->WorldPosition().xy(), time);
    object()->SetWorldPosition({p.x, p.y, 0});
}

void Newspaper::OnCollisionEnter(qb::Collider& other) {
    if (other.object()->tag == "Home") qb::Destroy(object());
}

void Newspaper::OnDestroy() {
    Unlink();
}

Newspaper::~Newspaper() {
    // If OnDestroy has already unlinked the paper, this call returns at once.
    Unlink();
}

void Newspaper::ForgetTarget(const qb::SceneObject* home) {
    for (Newspaper* p = flying_; p; p = p->next_)
        if (p->target == home) p->target = nullptr;
}

void Newspaper::Link() {
    if (linked_) return;
    next_ = flying_;
    flying_ = this;
    linked_ = true;
}

void Newspaper::Unlink() {
    if (!linked_) return;
    // Walking the links by address lets the head be removed the same way as a later entry.
    for (Newspaper** p = &flying_; *p; p = &(*p)->next_) {
        if (*p == this) {
            *p = next_;
            break;
        }
    }
    linked_ = false;
}

QB_REGISTER(Newspaper);

}  // namespace quobble
