/*
 * Keeps the object tree consistent while objects are moved, copied, searched and given components.
 * Parents own their children and children point back, so world placement is worked out on each
 * call by walking up the parent chain. An object can exist without a scene: its flags, components
 * and children are then only stored, and joining a tree that is in a scene registers them first
 * and activates them after. Routines and destruction are passed on to Scene. Searches by name and
 * copies pass over children marked destroyed.
 */
#include "scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <typeinfo>

#include "base/Affine.h"
#include "base/Log.h"
#include "scene/Scene.h"
#include "scene/SceneLoader.h"
#include "scene/SceneRef.h"
#include "scene/Template.h"

namespace qb {

namespace {

Affine LocalMatrix(const SceneObject& o) {
    return Affine::Placement(o.localPosition, o.localRotation, o.localScale);
}

Affine WorldMatrix(const SceneObject* o) {
    Affine m = LocalMatrix(*o);
    // Each parent goes on the left, so a point meets the object's own placement first and the
    // root's last; swapping the factors would turn and scale in the wrong order.
    for (const SceneObject* p = o->parent(); p; p = p->parent())
        m = LocalMatrix(*p) * m;
    return m;
}

}  // namespace

SceneObject::SceneObject(std::string n) : name(std::move(n)) {}

SceneObject::~SceneObject() {
    // Static references are emptied first, so none can hand out this object while its parts go.
    // Children are cleared before components because the member order alone would destroy
    // components first, and a child's component could then find its parent's already gone.
    SceneRefSlot::Forget(this);
    children_.clear();
    components_.clear();
}

namespace {
// Depth in the world: the local depths added up the parent chain.
double WorldDepth(const SceneObject* o) {
    double z = 0;
    for (; o; o = o->parent())
        z += o->localPosition.z;
    return z;
}
}  // namespace

// Only x and y pass through the parents' rotation and scale; z is a plain sum. A child with z 1
// under a root with z 2 and scale 3 is at depth 3, not 5.
Vec3 SceneObject::WorldPosition() const {
    if (!parent_) return localPosition;
    Vec2 p = WorldMatrix(parent_).Apply(localPosition.xy());
    return {p.x, p.y, WorldDepth(this)};
}

void SceneObject::SetWorldPosition(Vec3 p) {
    if (!parent_) {
        localPosition = p;
        return;
    }
    // Needs a parent chain that can be inverted, so one with no zero scale in x or y. Depth is
    // undone by subtraction: a wanted z of 5 under parents that add up to 2 gives a local z of 3.
    Vec2 l = WorldMatrix(parent_).Inverse().Apply(p.xy());
    localPosition = {l.x, l.y, p.z - WorldDepth(parent_)};
}

// Multiplies axis by axis without regard to rotation: a child of scale 1 turned 90 degrees under a
// root scaled (2, 1) still gives (2, 1).
Vec2 SceneObject::WorldScale() const {
    Vec2 s{localScale.x, localScale.y};
    for (const SceneObject* p = parent_; p; p = p->parent_)
        s = {s.x * p->localScale.x, s.y * p->localScale.y};
    return s;
}

// A plain sum that is not wrapped: 270 under 180 gives 450.
float SceneObject::WorldRotation() const {
    float r = localRotation;
    for (const SceneObject* p = parent_; p; p = p->parent_)
        r += p->localRotation;
    return r;
}

Vec2 SceneObject::LocalToWorld(Vec2 p) const {
    return WorldMatrix(this).Apply(p);
}
Vec2 SceneObject::WorldToLocal(Vec2 p) const {
    return WorldMatrix(this).Inverse().Apply(p);
}

SceneObject* SceneObject::Child(int index) const {
    // Children marked destroyed still count here, unlike in the lookup by name below.
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index].get();
}

SceneObject* SceneObject::Child(std::string_view n) const {
    for (auto& c : children_)
        if (c->name == n && !c->destroyed_) return c.get();
    return nullptr;
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* o = this;
    while (!path.empty() && o) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // Empty parts and "." stay on the same object, so "Body//Wheel/" finds what "Body/Wheel"
        // does, and an empty path returns this object. A missing part makes o null and ends the
        // loop.
        if (!part.empty() && part != ".") o = o->Child(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(o);
}

int SceneObject::SiblingIndex() const {
    if (!parent_) {
        if (!scene_) return 0;
        auto& r = scene_->roots();
        for (size_t i = 0; i < r.size(); ++i)
            if (r[i].get() == this) return static_cast<int>(i);
        return 0;
    }
    for (size_t i = 0; i < parent_->children_.size(); ++i)
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    if (!parent_) {
        if (scene_) scene_->SetRootIndex(this, index);
        return;
    }
    auto& v = parent_->children_;
    int from = SiblingIndex();
    // The index is the final position, counted after the removal: moving A to 2 in A B C D first
    // leaves B C D, then gives B C A D. The clamp makes -1 the first place and a large number the
    // last; the list holds at least this object, so the upper bound is not below 0.
    index = std::clamp(index, 0, static_cast<int>(v.size()) - 1);
    if (from == index) return;
    auto self = std::move(v[from]);
    v.erase(v.begin() + from);
    v.insert(v.begin() + index, std::move(self));
}

void SceneObject::SetParent(SceneObject* p) {
    if (p == parent_ || p == this) return;
    std::unique_ptr<SceneObject> self;
    if (parent_) {
        // self owns the object between the two lists. DetachChild deactivates it under the old
        // parent, and AdoptChild activates it under the new one if that is active.
        self = parent_->DetachChild(this);
    } else if (scene_) {
        Log::Warning("SetParent: moving scene roots is not supported: " + name);
        return;
    }
    if (!self || !p) return;
    p->AdoptChild(std::move(self));
}

std::string SceneObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name : name;
}

void SceneObject::SetActive(bool on) {
    if (active_ == on) return;
    active_ = on;
    if (!scene_) return;
    // A root has no parent to hold it back. Turning on an object under an inactive parent changes
    // only its own flag: now is false, as activeInHierarchy_ already was, so Scene is not called.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    bool now = on && parentActive;
    if (now == activeInHierarchy_) return;
    if (now)
        scene_->Activate(this);
    else
        scene_->Deactivate(this);
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->type_ = &raw->Type();
    // A class that inherits Type() from its base answers with the base's description, and typeid
    // then differs. Such a description cannot tell which hooks the derived class has, so all of
    // them are assumed; the same goes for a type without cppType.
    raw->exactType_ = raw->type_->cppType && typeid(*raw) == *raw->type_->cppType;
    raw->hooks_ = raw->exactType_ ? raw->type_->hooks : kAllHooks;
    components_.push_back(std::move(c));
    if (scene_) {
        scene_->Register(raw);
        // The object is active already; this call takes in the new component, so Activate has to
        // accept an active object.
        if (activeInHierarchy_) scene_->Activate(this);
    }
    return raw;
}

bool SceneObject::SendMessage(std::string_view message, const Arg& arg) {
    bool found = false;
    // Indexed with the size read afresh, since a handler may add a component and make the vector
    // reallocate; the newcomer then gets the message too. The loop goes on after a hit so that
    // every component is asked.
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->Call(message, arg)) found = true;
    return found;
}

void SceneObject::StartRoutine(Routine r, std::string n) {
    // A routine refused here is dropped, not kept until the object becomes active.
    if (!scene_ || !activeInHierarchy_ || destroyed_) {
        Log::Warning("Routine '" + n + "' not started: object '" + name + "' is inactive");
        return;
    }
    scene_->StartRoutine(this, std::move(r), std::move(n));
}

void SceneObject::StopAllRoutines() {
    if (scene_) scene_->StopRoutines(this, nullptr);
}

void SceneObject::StopRoutines(std::string_view n) {
    std::string s(n);
    if (scene_) scene_->StopRoutines(this, &s);
}

SceneObject* SceneObject::AdoptChild(std::unique_ptr<SceneObject> child) {
    SceneObject* raw = child.get();
    // The parent link is set before registering and activating, so both see the object in its new
    // place. In a tree without a scene only the links are made, and SetScene reaches the child
    // when an ancestor joins one.
    raw->parent_ = this;
    children_.push_back(std::move(child));
    if (scene_) {
        raw->SetScene(scene_);
        if (activeInHierarchy_) scene_->Activate(raw);
    }
    return raw;
}

std::unique_ptr<SceneObject> SceneObject::DetachChild(SceneObject* child) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if (it->get() != child) continue;
        // Deactivated while still linked to its parent, then moved out before the erase, which
        // would otherwise destroy it. The scene pointer is kept.
        if (scene_ && child->activeInHierarchy_) scene_->Deactivate(child);
        auto owned = std::move(*it);
        children_.erase(it);
        owned->parent_ = nullptr;
        return owned;
    }
    return nullptr;
}

void SceneObject::SetScene(Scene* s) {
    // A move within one scene ends here, so components are not registered twice. A new scene must
    // not be null, as it is used unchecked.
    if (scene_ == s) return;
    scene_ = s;
    for (auto& c : components_)
        s->Register(c.get());
    for (auto& ch : children_)
        ch->SetScene(s);
}

SceneObject* Instantiate(const Template& t, SceneObject* parent) {
    // Built in full before it is attached, so registration and activation meet a complete tree.
    auto built = SceneLoader::BuildTemplate(t);
    if (parent) return parent->AdoptChild(std::move(built));
    if (Scene* s = Scene::Active()) return s->AddRoot(std::move(built));
    return built.release();  // no scene: the caller owns it
}

namespace {
std::unique_ptr<SceneObject> CopyTree(const SceneObject& o) {
    auto copy = std::make_unique<SceneObject>(o.name);
    copy->tag = o.tag;
    copy->localPosition = o.localPosition;
    copy->localScale = o.localScale;
    copy->localRotation = o.localRotation;
    copy->SetActive(o.activeSelf());
    for (const auto& c : o.components()) {
        const TypeInfo& type = c->Type();
        // AddComponent sets the owner, type and hooks afresh, so the copy does not depend on the
        // original for them.
        if (type.copy)
            copy->AddComponent(type.copy(*c));
        else
            Log::Warning("Instantiate: the " + type.name + " of '" + o.Path() + "' cannot be copied");
    }
    for (const auto& child : o.children())
        if (!child->IsDestroyed()) copy->AdoptChild(CopyTree(*child));
    return copy;
}
}  // namespace

SceneObject* Instantiate(const SceneObject& original, SceneObject* parent) {
    // The copy is complete before it is attached, so parent may be the original or lie inside it
    // without the walk meeting its own output.
    auto built = CopyTree(original);
    if (parent) return parent->AdoptChild(std::move(built));
    if (Scene* s = Scene::Active()) return s->AddRoot(std::move(built));
    return built.release();  // no scene: the caller owns it
}

void Destroy(SceneObject* o) {
    if (!o || o->IsDestroyed()) return;
    // An object in no scene is not queued and stays with its owner.
    if (o->scene()) o->scene()->QueueDestroy(o);
}

namespace {
// Visits parents before children. When f returns false the object's subtree is skipped, but its
// siblings are still visited.
template <class F>
void Walk(SceneObject* o, F&& f) {
    if (o->IsDestroyed()) return;
    if (!f(o)) return;
    for (size_t i = 0; i < o->children().size(); ++i)
        Walk(o->children()[i].get(), f);
}
}  // namespace

SceneObject* FindInRoots(const std::vector<std::unique_ptr<SceneObject>>& roots, std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    // The first live root with the name decides: if the rest of the path is missing there, a later
    // root of the same name is not tried.
    for (auto& r : roots)
        if (r->name == first && !r->IsDestroyed())
            return slash == std::string_view::npos ? r.get() : r->Find(path.substr(slash + 1));
    return nullptr;
}

std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    Scene* s = Scene::Active();
    if (!s) return out;
    for (auto& r : s->roots())
        Walk(r.get(), [&](SceneObject* o) {
            // Everything below an inactive object is inactive too, so the whole subtree can be
            // skipped.
            if (!o->ActiveInHierarchy()) return false;
            if (o->tag == tag) out.push_back(o);
            return true;
        });
    return out;
}

SceneObject* FindObjectWithTag(std::string_view tag) {
    auto v = FindObjectsWithTag(tag);
    return v.empty() ? nullptr : v.front();
}

SceneObject* FindObject(std::string_view n, bool includeInactive) {
    Scene* s = Scene::Active();
    if (!s) return nullptr;
    SceneObject* found = nullptr;
    for (auto& r : s->roots()) {
        Walk(r.get(), [&](SceneObject* o) {
            // After a hit the walk goes no deeper and the remaining siblings return at once; the
            // break below spares the other roots.
            if (found) return false;
            if (!includeInactive && !o->ActiveInHierarchy()) return false;
            if (o->name == n) found = o;
            return !found;
        });
        if (found) break;
    }
    return found;
}

}  // namespace qb
