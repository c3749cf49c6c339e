#pragma once

#include "scene/Component.h"

namespace qb {
class Clips;
}

namespace quobble {

// The white screen flash of a crash or a purchase.
class Flash : public qb::Component {
    QB_COMPONENT(Flash)
public:
    static inline qb::Clips* anim = nullptr;
    static void Describe(qb::Schema<Flash>& s);
    void Start() override;
    void OnDestroy() override;
    static void Show();
};

}  // namespace quobble
