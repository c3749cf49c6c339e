#pragma once

#include <cstdint>
#include <vector>

namespace qb {

class Collider;
class Scene;

// The contacts between the colliders of the active scene. Colliders join when they are enabled on an active
// object and leave when disabled, deactivated or destroyed.
//
// Step runs after each fixed step: a sweep over x from each body (the order is kept between steps, so moving
// objects cost an almost free re-sort) finds the overlapping pairs, which are compared with the previous step's to
// raise, on every component of both objects: OnTriggerEnter on the first step of a trigger contact, OnTriggerStay on
// later steps, OnTriggerExit on the step after it ends; OnCollisionEnter on the first step of a solid contact.
// Calls follow registration order, so runs repeat exactly.
//
// A collider that leaves while in contact ends its contacts at once: the other side's components get
// OnTriggerExit right away (inside whatever switched the collider off), the leaving side gets nothing. An
// object marked for destruction takes no part in later steps, so the same holds for it.
class Physics {
public:
    static void Step(Scene& scene);
    // Forgets every collider and contact without any calls. For a fresh world before the next scene is built;
    // a scene's colliders also leave by themselves when it is destroyed.
    static void Reset();

    static int ContactCount();
    static bool InContact(const Collider& a, const Collider& b);
    static int ColliderCount();

private:
    friend class Collider;
    static void Add(Collider& c);
    // Its shape or kind changed: what the step keeps of it is made again.
    static void Changed(Collider& c);
    // notify: end the collider's trigger contacts with calls to the other side.
    static void Remove(Collider& c, bool notify);
};

}  // namespace qb
