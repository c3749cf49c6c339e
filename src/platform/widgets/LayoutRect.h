#pragma once

#include <string_view>

#include "base/Math.h"
#include "scene/Component.h"

namespace qb {

// How an area differs from the one its contents were placed for (the canvas's reference layout): it is `grow` units
// larger and its centre sits `shift` units from where it was.
struct LayoutArea {
    Vec2 grow, shift;
    bool operator==(const LayoutArea&) const = default;
};

// The rectangle of a widget in its object's local units: `size` around the object's position, placed by `pivot`
// (0,0 bottom left, 0.5,0.5 centre, 1,1 top right).
//
// Scene files place canvas objects in the reference layout (1080 x 1920). When the screen's area differs, a rect
// follows the part of its parent's area its anchors name, (0,0) the bottom left corner and (1,1) the top right: equal
// anchors pin that point, so the rect moves with it and keeps its size; different anchors stretch the rect between
// them. The parent's area is that of the nearest ancestor with a rect, or the canvas's safe area; objects between
// pass it on unchanged (they are taken as unscaled and unturned). The default anchors, the centre, keep the reference
// placement, so the reference screen shows every scene exactly as placed.
//
// The rect owns its object's position: the local position is the placed one plus the anchor offset, and clips that
// animate the position go through the rect, in placed units.
class LayoutRect : public Component {
    QB_COMPONENT(LayoutRect)
public:
    static void Describe(Schema<LayoutRect>& s);
    // Takes the area its canvas was last laid out for; a layout pass refits it when the screen changes.
    void Awake() override;
    bool SetAnimated(std::string_view property, float value) override;

    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    bool fullScreen = false;  // follows the whole screen rather than its safe area (a backdrop under a notch)

    // The size as laid out: `size` plus what stretching anchors add.
    Vec2 currentSize() const { return size + grow_; }
    // Centre of the rectangle in local units, relative to the object's position.
    Vec2 LocalCentre() const {
        const Vec2 s = currentSize();
        return {(0.5f - pivot.x) * s.x, (0.5f - pivot.y) * s.y};
    }
    // What the layout added to the placed local position.
    Vec2 offset() const { return offset_; }

    // Places the rect in its parent's area (or, when fullScreen, the screen's) and returns the area its children
    // are laid out in.
    LayoutArea Fit(const LayoutArea& parent, const LayoutArea& screen);

private:
    Vec2 offset_, grow_;
};

}  // namespace qb
