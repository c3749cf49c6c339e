#pragma once

#include <string_view>

namespace qb {
class SceneObject;
}

namespace quobble {

// Lane and layer objects carry their number as one digit at a fixed place in their name: "Road Lane 2" (character
// 10), "Layer (1)" (character 7). Objects placed in them read it from their parent.
namespace Lane {
inline constexpr std::size_t kLaneDigit = 10;
inline constexpr std::size_t kLayerDigit = 7;

// The digit at that position as a number; -1 when the name has no digit there.
int DigitAt(std::string_view name, std::size_t position);
// True when the object's parent is the lane the player drives in.
bool HoldsPlayer(const qb::SceneObject& object);
}  // namespace Lane

}  // namespace quobble
