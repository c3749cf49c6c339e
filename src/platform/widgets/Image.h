#pragma once

#include <string>

#include "base/Math.h"
#include "render/Drawable.h"
#include "render/SpriteId.h"

namespace qb {

// A sprite drawn at its object, in the world or on a canvas. Its rectangle is the object's LayoutRect, or `size`
// centred on the object. An image is also what touches hit on a canvas, unless raycastTarget is off.
class Image : public Drawable {
    QB_COMPONENT(Image)
public:
    static void Describe(Schema<Image>& s);
    bool SetAnimated(std::string_view property, float value) override;
    bool SetAnimatedSprite(const std::string& s) override;
    void Draw(DrawList& list, const DrawPlace& at) const override;
    void Prepare(std::vector<SpriteNeed>& needs, const Affine& toPixels, bool visible) const override;

    void SetSprite(const std::string& s) { sprite_ = SpriteId::Of(s); }
    const std::string& sprite() const { return sprite_.path(); }
    SpriteId spriteId() const { return sprite_; }

    Color color;
    Vec2 size{100, 100};
    bool raycastTarget = true;
    bool flipX = false;
    bool pixelSnap = false;  // the top left corner is drawn on the whole pixel below it (crisp pixel art)

private:
    // Where the sprite lands in output pixels.
    struct Placed {
        Vec2 centre, size;  // a negative width when mirrored
        double rotation;    // degrees
    };
    Placed Place(const Affine& toPixels) const;

    SpriteId sprite_;
};

// Shows `sprite` on the image of `o`; nothing when there is no object or it has no image.
void SetImageSprite(SceneObject* o, const std::string& sprite);

}  // namespace qb
