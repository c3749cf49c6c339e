#pragma once

#include <cstdint>
#include <memory>

#include "scene/Scene.h"
#include "scene/SceneSystem.h"

namespace qb {

class Collider;
class Scene;

// The contacts between the colliders of one scene, which owns it (Scene::System) and steps it after each fixed step's
// FixedUpdate calls. Colliders join when they are enabled on an active object of the scene and leave when disabled,
// deactivated or destroyed; the world goes with its scene.
//
// A step finds the overlapping pairs with a sweep over x from each body (the order is kept between steps, so moving
// objects cost an almost free re-sort) and compares them with the previous step's to raise, on every component of
// both objects: OnTriggerEnter on the first step of a trigger contact, OnTriggerStay on later steps, OnTriggerExit on
// the step after it ends; OnCollisionEnter on the first step of a solid contact. Calls follow registration order, so
// runs repeat exactly.
//
// A collider that leaves while in contact ends its contacts at once: the other side's components get
// OnTriggerExit right away (inside whatever switched the collider off), the leaving side gets nothing. An
// object marked for destruction takes no part in later steps, so the same holds for it.
class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of that scene, made with its first collider.
    static PhysicsWorld& Of(Scene& scene) { return scene.System<PhysicsWorld>(); }

    void FixedStep(Scene& scene) override;

    int ContactCount() const;
    bool InContact(const Collider& a, const Collider& b) const;
    int ColliderCount() const;

    // The packed colliders and their contacts (PhysicsWorld.cpp).
    struct Parts;

private:
    friend class Collider;
    void Add(Collider& c);
    // Its shape or kind changed: what the step keeps of it is made again.
    void Changed(Collider& c);
    // notify: end the collider's trigger contacts with calls to the other side.
    void Remove(Collider& c, bool notify);

    std::unique_ptr<Parts> parts_;
};

}  // namespace qb
