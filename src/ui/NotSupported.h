#pragma once

#include "scene/Component.h"

namespace qb {
class Clips;
}

namespace quobble {

// The window that tells the player a feature is not available on this device.
class NotSupported : public qb::Component {
    QB_COMPONENT(NotSupported)
public:
    static inline qb::Clips* anim = nullptr;

    static void Describe(qb::Schema<NotSupported>& s);
    void Start() override;
    void OnDestroy() override;
    static void OpenWindow();
};

}  // namespace quobble
