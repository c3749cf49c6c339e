#pragma once

#include "base/Math.h"
#include "scene/Component.h"
#include "widgets/LayoutRect.h"

namespace qb {

class Scene;

// Marks a root object as a screen canvas: its subtree is placed in reference units (1080 x 1920, origin at the
// centre, y up), scaled to the output and drawn over the world. The reference layout is scaled to fit the screen
// whole, so on any other aspect the screen shows more room along one axis (a taller phone above and below, a wider
// tablet at the sides); anchored rects (LayoutRect) follow the edges of the screen's safe area into that room.
class Canvas : public Component {
    QB_COMPONENT(Canvas)
public:
    static void Describe(Schema<Canvas>& s);
    Vec2 referenceSize{1080, 1920};

    // Output pixels per reference unit on a screen of that size.
    float ScaleFor(int width, int height) const;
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

// The world camera: an orthographic view centred on its object. At the reference aspect (`aspect`, width over
// height) it shows `size` world units from the centre to the top edge; like the canvas, a taller screen keeps the
// width and shows more above and below, a wider one keeps the height and shows more at the sides.
class Camera : public Component {
    QB_COMPONENT(Camera)
public:
    static void Describe(Schema<Camera>& s);
    // Output pixels per world unit on a screen of that size.
    float ScaleFor(int width, int height) const;

    float size = 960;
    float aspect = 1080.0f / 1920.0f;
    Color background{0.49f, 0.76f, 0.42f, 1};
};

}  // namespace qb
