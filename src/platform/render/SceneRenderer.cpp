#include "render/SceneRenderer.h"

#include <cmath>
#include <vector>

#include "base/Affine.h"
#include "render/ParticleEffect.h"
#include "render/Video.h"
#include "render/View.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/TextLabel.h"
#include "widgets/TransparencyGroup.h"
#include "widgets/Widget.h"

namespace qb {

namespace {

struct Context {
    Video& video;
};

Color Tinted(Color c, float alpha, bool pressed) {
    float k = pressed ? 0.8f : 1.0f;
    return {c.r * k, c.g * k, c.b * k, c.a * alpha};
}

void DrawImage(Context& ctx, Image& img, const Affine& m, float alpha, bool pressed) {
    const SceneObject& o = *img.object();
    if (!img.spriteId().valid()) return;
    WidgetRect r = RectOf(o, img.size);
    Vec2 centre = m.Apply(r.centre);
    Vec2 s = m.Scale();
    Vec2 size{r.size.x * s.x * (img.flipX ? -1.0 : 1.0), r.size.y * s.y};
    if (img.pixelSnap) {
        Vec2 half{std::fabs(size.x) * 0.5, std::fabs(size.y) * 0.5};
        centre = Vec2{std::floor(centre.x - half.x), std::floor(centre.y - half.y)} + half;
    }
    // Pixels are y down, so a counter-clockwise world rotation is the negative of the mapped angle.
    ctx.video.DrawSprite(img.spriteId(), centre, size, -m.RotationDegrees(), Tinted(img.color, alpha, pressed));
}

void DrawLabel(Context& ctx, TextLabel& t, const Affine& m, float alpha) {
    if (t.text.empty()) return;
    WidgetRect r = RectOf(*t.object(), t.size);
    Vec2 s = m.Scale();
    Color c = t.color;
    c.a *= alpha;
    ctx.video.DrawText(t.text, m.Apply(r.centre), {r.size.x * s.x, r.size.y * s.y}, t.fontSize * s.y, c, t.Alignment(),
                       t.wrap, t.bold);
}

void DrawParticles(Context& ctx, ParticleEffect& p, const Affine& toPixels, float alpha) {
    for (const auto& particle : p.particles()) {
        Vec2 centre = toPixels.Apply(particle.position);
        float k = toPixels.Scale().y;
        ctx.video.DrawSprite(p.sprite, centre, {particle.size * k, particle.size * k}, 0,
                             Color{1, 1, 1, particle.alpha * alpha});
    }
}

// The widget types drawn, told apart by their type record rather than by casts: the tree walk is per frame.
struct Kinds {
    const TypeInfo* image = &Image::StaticType();
    const TypeInfo* label = &TextLabel::StaticType();
    const TypeInfo* particles = &ParticleEffect::StaticType();
    const TypeInfo* group = &TransparencyGroup::StaticType();
    const TypeInfo* button = &Button::StaticType();
};

void DrawTree(Context& ctx, const Kinds& k, SceneObject& o, const Affine& parent, const Affine& rootToPixels,
              float alpha) {
    if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
    Affine m = parent * Affine::Placement(o.localPosition, o.localRotation, o.localScale);
    bool pressed = false;
    for (auto& c : o.components()) {
        Component* comp = c.get();
        if (!comp->enabled()) continue;
        const TypeInfo* t = &comp->Type();
        if (t == k.group) alpha *= static_cast<TransparencyGroup*>(comp)->alpha;
        if (t == k.button) pressed = static_cast<Button*>(comp)->pressed;
    }
    if (alpha <= 0) return;
    for (auto& c : o.components()) {
        Component* comp = c.get();
        if (!comp->enabled()) continue;
        const TypeInfo* t = &comp->Type();
        if (t == k.image)
            DrawImage(ctx, *static_cast<Image*>(comp), m, alpha, pressed);
        else if (t == k.label)
            DrawLabel(ctx, *static_cast<TextLabel*>(comp), m, alpha);
        else if (t == k.particles)
            DrawParticles(ctx, *static_cast<ParticleEffect*>(comp), rootToPixels, alpha);
    }
    for (auto& ch : o.children())
        DrawTree(ctx, k, *ch, m, rootToPixels, alpha);
}

}  // namespace

void SceneRenderer::Draw(Scene& scene, Video& video) {
    Context ctx{video};
    static const Kinds kinds;
    int w = video.Width(), h = video.Height();
    const Camera* cam = View::FindCamera(scene);
    video.Clear(cam ? cam->background : Camera().background);

    Affine world = View::WorldToPixels(scene, w, h);
    for (auto& r : scene.roots())
        if (!r->Get<Canvas>()) DrawTree(ctx, kinds, *r, world, world, 1);
    for (auto& r : scene.roots())
        if (r->Get<Canvas>()) {
            Affine canvas = View::CanvasToPixels(*r, w, h);
            DrawTree(ctx, kinds, *r, canvas, canvas, 1);
        }
}

}  // namespace qb
