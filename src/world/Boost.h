#pragma once

#include "world/Pickup.h"

namespace quobble {

// A boost pad on the road: starts a speed boost of the player.
class Boost : public Pickup {
    QB_COMPONENT(Boost)
public:
protected:
    void Take() override;
};

}  // namespace quobble
