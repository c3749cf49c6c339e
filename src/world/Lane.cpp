/*
 * Reads lane and layer numbers from object names, and tells whether an object's parent lane is the
 * player's.
 */
#include "world/Lane.h"

#include "core/PlayerController.h"
#include "scene/SceneObject.h"

namespace quobble {

namespace Lane {

// In "Lane3", position 4 gives 3; a non-digit or a position past the end gives -1.
int DigitAt(std::string_view name, std::size_t position) {
    if (position >= name.size()) return -1;
    char c = name[position];
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

bool HoldsPlayer(const qb::SceneObject& object) {
    const qb::SceneObject* lane = object.parent();
    return lane && DigitAt(lane->name, kLaneDigit) == PlayerController::roadLane;
}

}  // namespace Lane

}  // namespace quobble
