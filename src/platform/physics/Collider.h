#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "base/Math.h"
#include "base/PortableMath.h"
#include "scene/Component.h"
#include "scene/SceneObject.h"

namespace qb {

class PhysicsWorld;

// An axis-aligned box or a circle that follows its object's world position and world scale (rotation is
// ignored). Pairs of colliders report contacts to every component of both objects each physics step: trigger
// begin, stay and end when either is a trigger, collision begin when both are solid. A pair is only tested when
// at least one side has a `body`, so static scenery never meets static scenery.
class Collider : public Component {
    QB_COMPONENT(Collider)
public:
    enum class Shape { Box, Circle };

    static void Describe(Schema<Collider>& s);
    Collider() = default;
    // The physics world holds colliders by address, so a copy would share this one's registration.
    Collider(const Collider&) = delete;
    ~Collider() override;

    // The shape, in the object's local units. The physics step keeps what it derives from them (the local box,
    // the kind of contact), so changes go through the setters, which tell it at once.
    Shape shape() const { return shape_; }
    Vec2 size() const { return size_; }       // box
    float radius() const { return radius_; }  // circle, scaled by the larger world scale axis
    Vec2 offset() const { return offset_; }   // centre relative to the object
    bool isTrigger() const { return isTrigger_; }
    bool body() const { return body_; }  // the object moves and tests itself against others
    void SetShape(Shape shape);
    void SetSize(Vec2 size);
    void SetRadius(float radius);
    void SetOffset(Vec2 offset);
    void SetIsTrigger(bool trigger);
    void SetBody(bool body);

    // World bounds and centre as the physics step sees them now.
    struct WorldShape {
        Vec2 centre;
        Vec2 half;      // half extents of the bounding box
        Vec2 min, max;  // the bounding box's corners
        double radius = 0;
        Shape shape = Shape::Box;
    };
    WorldShape World() const {
        return object() ? WorldOf(*object()) : WorldShape{offset_, {}, offset_, offset_, 0, shape_};
    }
    // The same for this collider on a given object (the physics step already holds it).
    inline WorldShape WorldOf(const SceneObject& o) const;
    // Strict overlap: shapes that only touch do not overlap.
    static bool Overlap(const WorldShape& a, const WorldShape& b) {
        if (a.shape == Shape::Box && b.shape == Shape::Box)  // the common case, inline for the physics step
            return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
        return OverlapRound(a, b);
    }

    // Taking part in contacts: enabled, on an active object, and registered with its scene's PhysicsWorld.
    bool inWorld() const { return world_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static bool OverlapRound(const WorldShape& a, const WorldShape& b);  // at least one circle
    void Changed();
    friend class PhysicsWorld;
    Shape shape_ = Shape::Box;
    Vec2 size_{1, 1};
    float radius_ = 0.5f;
    Vec2 offset_;
    bool isTrigger_ = false;
    bool body_ = false;
    PhysicsWorld* world_ = nullptr;  // while it takes part
    std::uint32_t id_ = 0;           // registration order, which orders the contact calls
    std::uint32_t slot_ = 0;         // where the physics step keeps it, while registered
};

Collider::WorldShape Collider::WorldOf(const SceneObject& object) const {
    // One walk up the parents for centre, corners and scale; this runs for every collider every step. The
    // corners are carried through exactly (not rebuilt from centre and half size) so a box meets another the
    // way their edges compare, without rounding at touching edges.
    Vec2 p = offset_;
    Vec2 lo = offset_ - size_ * 0.5, hi = offset_ + size_ * 0.5;
    Vec2 s{1, 1};
    bool rotated = false;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        const Vec3& sc = o->localScale;
        p = {p.x * sc.x, p.y * sc.y};
        lo = {lo.x * sc.x, lo.y * sc.y};
        hi = {hi.x * sc.x, hi.y * sc.y};
        if (o->localRotation != 0) {
            double r = o->localRotation * std::numbers::pi / 180.0;
            double cs = 0, sn = 0;
            SinCos(r, sn, cs);
            p = {p.x * cs - p.y * sn, p.x * sn + p.y * cs};
            rotated = true;
        }
        const Vec2 t = o->localPosition.xy();
        p = p + t;
        lo = lo + t;
        hi = hi + t;
        s = {s.x * sc.x, s.y * sc.y};
    }
    WorldShape w;
    w.shape = shape_;
    w.centre = p;
    double sx = std::fabs(s.x), sy = std::fabs(s.y);
    if (shape_ == Shape::Box) {
        w.half = {size_.x * 0.5 * sx, size_.y * 0.5 * sy};
    } else {
        w.radius = radius_ * std::max(sx, sy);
        w.half = {w.radius, w.radius};
    }
    if (rotated || shape_ != Shape::Box) {
        w.min = p - w.half;
        w.max = p + w.half;
    } else {
        w.min = {std::min(lo.x, hi.x), std::min(lo.y, hi.y)};
        w.max = {std::max(lo.x, hi.x), std::max(lo.y, hi.y)};
    }
    return w;
}

// "box" or "circle".
template <>
struct FieldCodec<Collider::Shape> {
    static void Read(const nlohmann::json& j, Collider::Shape& v, LoadContext& ctx, const std::string& f);
    static nlohmann::json Write(Collider::Shape v) { return v == Collider::Shape::Circle ? "circle" : "box"; }
};

}  // namespace qb
