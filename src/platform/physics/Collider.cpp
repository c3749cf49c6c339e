#include "physics/Collider.h"

#include <cmath>

#include "physics/PhysicsWorld.h"
#include "scene/Scene.h"

namespace qb {

void Collider::Describe(Schema<Collider>& s) {
    s.Field("shape", &Collider::shape_)
        .Field("size", &Collider::size_)
        .Field("radius", &Collider::radius_)
        .Field("offset", &Collider::offset_)
        .Field("isTrigger", &Collider::isTrigger_)
        .Field("body", &Collider::body_);
}

void Collider::SetShape(Shape shape) {
    shape_ = shape;
    Changed();
}
void Collider::SetSize(Vec2 size) {
    size_ = size;
    Changed();
}
void Collider::SetRadius(float radius) {
    radius_ = radius;
    Changed();
}
void Collider::SetOffset(Vec2 offset) {
    offset_ = offset;
    Changed();
}
void Collider::SetIsTrigger(bool trigger) {
    isTrigger_ = trigger;
    Changed();
}
void Collider::SetBody(bool body) {
    body_ = body;
    Changed();
}
void Collider::Changed() {
    if (world_) world_->Changed(*this);
}

Collider::~Collider() {
    if (world_) world_->Remove(*this, false);
}

void Collider::OnEnable() {
    if (world_ || !object() || !object()->scene()) return;
    PhysicsWorld::Of(*object()->scene()).Add(*this);
}
void Collider::OnDisable() {
    if (world_) world_->Remove(*this, true);
}
// Also reached when a whole scene goes away, where nobody is left to tell.
void Collider::OnDestroy() {
    if (world_) world_->Remove(*this, false);
}

bool Collider::OverlapRound(const WorldShape& a, const WorldShape& b) {
    double dx = b.centre.x - a.centre.x, dy = b.centre.y - a.centre.y;
    if (a.shape == Shape::Circle && b.shape == Shape::Circle) {
        double r = a.radius + b.radius;
        // Squares are compared to avoid a root. Radii 1 and 2 with centres 3 apart give 9 < 9, so
        // touching is no overlap.
        return dx * dx + dy * dy < r * r;
    }
    // Overlap handles two boxes itself and two circles returned above, so exactly one of each is
    // left.
    const WorldShape& box = a.shape == Shape::Box ? a : b;
    const WorldShape& circle = a.shape == Shape::Box ? b : a;
    // Distance from the circle's centre to the nearest point of the box.
    double nx = std::clamp(circle.centre.x, box.centre.x - box.half.x, box.centre.x + box.half.x) - circle.centre.x;
    double ny = std::clamp(circle.centre.y, box.centre.y - box.half.y, box.centre.y + box.half.y) - circle.centre.y;
    // For a box of half width 1 at the origin and a circle of radius 2 at (3, 0), the nearest
    // point is (1, 0) and 4 < 4 fails. A centre inside the box gives distance 0.
    return nx * nx + ny * ny < circle.radius * circle.radius;
}

void FieldCodec<Collider::Shape>::Read(const nlohmann::json& j, Collider::Shape& v, LoadContext& ctx,
                                       const std::string& f) {
    // Any other value is reported through TypeFail, and v is not assigned here.
    if (j == "box")
        v = Collider::Shape::Box;
    else if (j == "circle")
        v = Collider::Shape::Circle;
    else
        detail::TypeFail(ctx, f, "\"box\" or \"circle\"", j);
}

QB_REGISTER(Collider);

}  // namespace qb
