#pragma once

#include "base/Math.h"
#include "render/Drawable.h"
#include "widgets/LayoutRect.h"

namespace qb {

class Scene;

// Marks a root object as a screen canvas: its subtree is placed in reference units (1080 x 1920, origin at the
// centre, y up), scaled to the output and drawn over the world. The reference layout is scaled to fit the screen
// whole, so on any other aspect the screen shows more room along one axis (a taller phone above and below, a wider
// tablet at the sides); anchored rects (LayoutRect) follow the edges of the screen's safe area into that room.
class Canvas : public Drawable {
    QB_COMPONENT(Canvas)
public:
    static void Describe(Schema<Canvas>& s);
    Vec2 referenceSize{1080, 1920};

    // Output pixels per reference unit on a screen of that size.
    float ScaleFor(int width, int height) const;
    // Reference units, origin at the centre and y up, to output pixels.
    Affine ToPixels(int width, int height) const;
    bool SpaceToPixels(int width, int height, Affine& toPixels) const override;
    // Lays out every canvas root of the scene for an output of width x height pixels and the device's safe area
    // (Input::safeAreaInsets); nothing to do while neither changed.
    static void LayOut(Scene& scene, int width, int height);

    // The areas of the last layout against the reference layout: the safe area and the whole screen.
    const LayoutArea& safeArea() const { return safe_; }
    const LayoutArea& screenArea() const { return screen_; }

private:
    void LayOut(int width, int height);

    LayoutArea safe_, screen_;
    bool laidOut_ = false;
};

}  // namespace qb
