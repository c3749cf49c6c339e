#pragma once

#include <optional>
#include <vector>

#include "base/Affine.h"
#include "base/Math.h"
#include "render/SpriteId.h"
#include "scene/Component.h"

namespace qb {

class DrawList;

// How an object and what lies under it are drawn, as the object's drawables shape it before any of them draws.
struct DrawStyle {
    // A rectangle in the object's local units.
    struct Box {
        Vec2 centre, size;
    };
    float alpha = 1;                  // handed down to the subtree (a transparency group fades it)
    bool pressed = false;             // the object's own sprites are drawn darker (a button held down)
    std::optional<Box> clipChildren;  // the children show only inside it (a scroll view's viewport)
};

// Where an object draws: its local units and its root's units (particles move in them) mapped to output pixels, and
// its style.
struct DrawPlace {
    Affine toPixels;
    Affine rootToPixels;
    float alpha = 1;
    bool pressed = false;
};

// A sprite a drawable may show at the size it is placed at, handed over ahead of drawing so a backend can
// rasterise it; shown: it is on the screen now.
struct SpriteNeed {
    SpriteId sprite;
    Vec2 size;
    bool shown = false;
};

// A component that takes part in the picture. The renderer walks the scene in hierarchy order; for each active
// object it lets every enabled drawable, in order, shape the object's style, and then has each of them add its draw
// items. A drawable overrides only what it does.
class Drawable : public Component {
public:
    // Changes the style of the object (and, for alpha, of its subtree).
    virtual void Shape(DrawStyle& /*style*/) const {}
    // Adds what it shows at that place.
    virtual void Draw(DrawList& /*list*/, const DrawPlace& /*at*/) const {}
    // The sprites it may show at that placement, whether it is enabled or not; visible: its object is active and
    // not faded out.
    virtual void Prepare(std::vector<SpriteNeed>& /*needs*/, const Affine& /*toPixels*/, bool /*visible*/) const {}
    // A root that places its subtree in a space of its own over the world (a screen canvas) gives that space's map to
    // output pixels of that size and returns true.
    virtual bool SpaceToPixels(int /*width*/, int /*height*/, Affine& /*toPixels*/) const { return false; }

    // The component as a drawable, or null. Its type answers after the first question, without a cast.
    static const Drawable* Of(const Component& c);

protected:
    Drawable() = default;
    Drawable(const Drawable&) = default;
};

}  // namespace qb
