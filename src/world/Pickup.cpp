#include "world/Pickup.h"

#include "Collider.h"
#include "SceneObject.h"
#include "core/PlayerController.h"
#include "world/Lane.h"
#include "world/Track.h"

namespace {
constexpr float kProgressPerSpeed = 0.1f;
}  // namespace

// Before any contact: one may come before the first frame.
void Pickup::Awake() {
    journey = 0;
    playerEnter = false;
}

void Pickup::Start() {
    qb::Vec3 p = object()->localPosition;
    startPos = {p.x, p.y};
    endPos = {-p.x, p.y - 82};
    trackSet_ = true;
}

void Pickup::OnEnable() {
    if (trackSet_) Track::Place(*object(), journey, startPos, endPos);
}

void Pickup::FixedUpdate() {
    if (Track::Step(*object(), journey, startPos, endPos, PlayerController::staticSpeed * kProgressPerSpeed)) return;
    object()->SetActive(false);
    journey = 0;
    playerEnter = false;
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
