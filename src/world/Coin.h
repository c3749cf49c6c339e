#pragma once

#include "world/Pickup.h"

namespace quobble {

// A coin on the road: one coin for the wallet.
class Coin : public Pickup {
    QB_COMPONENT(Coin)
public:
protected:
    void Take() override;
};

}  // namespace quobble
