#pragma once

#include "scene/SceneRef.h"
#include "ui/ClipOverlay.h"

namespace qb {
class TextLabel;
}

namespace quobble {

// The short notice that a rewarded video did not come, or was closed before its end: it shows for a moment and
// takes no taps, so the offer that asked for the video goes on under it.
class NoVideoNotice : public ClipOverlay<NoVideoNotice> {
    QB_COMPONENT(NoVideoNotice)
public:
    static inline qb::SceneRef<qb::TextLabel> message;

    static void Describe(qb::Schema<NoVideoNotice>& s);
    void Start() override;

    static void ShowNoVideo();
    static void ShowClosedEarly();

private:
    static void Show(const char* text);
};

}  // namespace quobble
