#pragma once

#include "ui/ClipOverlay.h"

namespace quobble {

// The window that tells the player a feature is not available on this device.
class NotSupported : public ClipOverlay<NotSupported> {
    QB_COMPONENT(NotSupported)
public:
    static void Describe(qb::Schema<NotSupported>& s);
    static void OpenWindow() { PlayClip("MenuGrow"); }
};

}  // namespace quobble
