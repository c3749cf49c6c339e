#include "world/Pickup.h"

#include "core/PlayerController.h"
#include "physics/Collider.h"
#include "scene/SceneObject.h"
#include "world/Lane.h"

namespace quobble {

namespace {
constexpr float kProgressPerSpeed = 0.1f;
}  // namespace

// Before any contact: one may come before the first frame.
void Pickup::Awake() {
    journey = 0;
    playerEnter = false;
}

qb::Vec2 Pickup::TrackEnd(qb::Vec2 start) const {
    return {-start.x, start.y - 82};
}

float Pickup::ProgressPerSecond() const {
    return PlayerController::staticSpeed * kProgressPerSpeed;
}

void Pickup::FixedUpdate() {
    if (!StepTrack()) playerEnter = false;
}

// The first step of a contact counts like every later one.
void Pickup::OnTriggerEnter(qb::Collider& other) {
    Touch(*other.object());
}
void Pickup::OnTriggerStay(qb::Collider& other) {
    Touch(*other.object());
}

void Pickup::Touch(const qb::SceneObject& other) {
    if (other.tag != "Player" || PlayerController::isJumping || playerEnter || !Lane::HoldsPlayer(*object())) return;
    Take();
}

}  // namespace quobble
