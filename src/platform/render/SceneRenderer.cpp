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

// Where an image lands in output pixels: centre, size (negative x when mirrored) and rotation.
struct Placed {
    Vec2 centre, size;
    double rotation;
};

Placed Place(const Image& img, const Affine& m) {
    WidgetRect r = RectOf(*img.object(), img.size);
    Placed p;
    p.centre = m.Apply(r.centre);
    Vec2 s = m.Scale();
    p.size = {r.size.x * s.x * (img.flipX ? -1.0 : 1.0), r.size.y * s.y};
    if (img.pixelSnap) {
        Vec2 half{std::fabs(p.size.x) * 0.5, std::fabs(p.size.y) * 0.5};
        p.centre = Vec2{std::floor(p.centre.x - half.x), std::floor(p.centre.y - half.y)} + half;
    }
    // Pixels are y down, so a counter-clockwise world rotation is the negative of the mapped angle.
    p.rotation = -m.RotationDegrees();
    return p;
}

void DrawImage(Context& ctx, Image& img, const Affine& m, float alpha, bool pressed) {
    if (!img.spriteId().valid()) return;
    const Placed p = Place(img, m);
    ctx.video.DrawSprite(img.spriteId(), p.centre, p.size, static_cast<float>(p.rotation),
                         Tinted(img.color, alpha, pressed));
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

// Tells the video every image of a subtree, shown or not, at the size it is placed at, as DrawTree would draw it.
// firstFrame: the frame being drawn is the scene's first, which shows the active ones.
void PrepareTree(Video& video, const Kinds& k, SceneObject& o, const Affine& parent, float alpha, bool firstFrame) {
    if (o.IsDestroyed()) return;
    Affine m = parent * Affine::Placement(o.localPosition, o.localRotation, o.localScale);
    for (auto& c : o.components()) {
        Component* comp = c.get();
        if (&comp->Type() == k.group && comp->enabled()) alpha *= static_cast<TransparencyGroup*>(comp)->alpha;
    }
    for (auto& c : o.components()) {
        Component* comp = c.get();
        if (&comp->Type() != k.image) continue;
        const Image& img = *static_cast<Image*>(comp);
        if (!img.spriteId().valid()) continue;
        const Placed p = Place(img, m);
        video.PrepareSprite(img.spriteId(), p.size, firstFrame && img.enabled() && o.ActiveInHierarchy() && alpha > 0);
    }
    for (auto& ch : o.children())
        PrepareTree(video, k, *ch, m, alpha, firstFrame);
}

// The roots drawn under the world camera and the canvases, in order; kept between frames.
struct Roots {
    std::vector<SceneObject*> world, canvases;
    void Split(const Scene& scene) {
        world.clear();
        canvases.clear();
        for (auto& r : scene.roots())
            (r->Get<Canvas>() ? canvases : world).push_back(r.get());
    }
};

// What was last told to the video ahead of drawing.
struct Prepared {
    std::uint64_t scene = 0;
    int width = 0, height = 0;
};

}  // namespace

void SceneRenderer::Draw(Scene& scene, Video& video) {
    Context ctx{video};
    static const Kinds kinds;
    static Roots roots;
    static Prepared prepared;
    int w = video.Width(), h = video.Height();
    const Camera* cam = View::FindCamera(scene);
    video.Clear(cam ? cam->background : Camera().background);

    Affine world = View::WorldToPixels(scene, w, h);
    roots.Split(scene);
    // A new scene, or a new output size: every image it holds, at the size it is placed at, for a backend to
    // rasterise ahead; a new scene's first frame waits for its own.
    if (prepared.scene != scene.id() || prepared.width != w || prepared.height != h) {
        const bool firstFrame = prepared.scene != scene.id();
        prepared = {scene.id(), w, h};
        for (SceneObject* r : roots.world)
            PrepareTree(video, kinds, *r, world, 1, firstFrame);
        for (SceneObject* r : roots.canvases)
            PrepareTree(video, kinds, *r, View::CanvasToPixels(*r, w, h), 1, firstFrame);
    }
    for (SceneObject* r : roots.world)
        DrawTree(ctx, kinds, *r, world, world, 1);
    for (SceneObject* r : roots.canvases) {
        Affine canvas = View::CanvasToPixels(*r, w, h);
        DrawTree(ctx, kinds, *r, canvas, canvas, 1);
    }
}

}  // namespace qb
