#pragma once

#include "ui/ClipOverlay.h"

namespace quobble {

// The white screen flash of a crash or a purchase.
class Flash : public ClipOverlay<Flash> {
    QB_COMPONENT(Flash)
public:
    static void Describe(qb::Schema<Flash>& s);
    static void Show() { PlayClip("Flash"); }
};

}  // namespace quobble
