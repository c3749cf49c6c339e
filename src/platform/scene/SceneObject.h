#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/Arg.h"
#include "base/Math.h"
#include "scene/Component.h"
#include "scene/Routine.h"

namespace qb {

class Scene;
struct Template;

// A named, tagged node of the scene tree with a local placement and components. Children are drawn in
// sibling order. Objects move by code only.
class SceneObject {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    std::string tag;
    Vec3 localPosition;
    Vec3 localScale{1, 1, 1};
    float localRotation = 0;  // degrees, counter-clockwise

    // Placement in the world (or, under a canvas, in canvas units).
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 p);
    Vec2 WorldScale() const;
    float WorldRotation() const;
    // Maps a point of this object's local space into world space, and back.
    Vec2 LocalToWorld(Vec2 p) const;
    Vec2 WorldToLocal(Vec2 p) const;

    SceneObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject* Child(int index) const;
    SceneObject* Child(std::string_view name) const;
    // A path of child names separated by '/', such as "Vehicle/Body".
    SceneObject* Find(std::string_view path) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // Moves this object under another parent (null: a scene root), keeping its local placement.
    void SetParent(SceneObject* parent);
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    // The path from the scene root, for messages and dumps.
    std::string Path() const;

    bool activeSelf() const { return active_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    bool IsDestroyed() const { return destroyed_; }
    Scene* scene() const { return scene_; }

    template <class T>
    T* Get() const {
        if constexpr (std::is_base_of_v<Component, T>) {
            for (auto& c : components_)
                if (c->Is<T>()) return static_cast<T*>(c.get());
        } else {
            for (auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetInChildren() const {
        if (auto* t = Get<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* Add() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        AddComponent(std::move(c));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named message on every component that publishes it; false when none does.
    bool SendMessage(std::string_view message, const Arg& arg = {});

    // Routines run while the object is active and end with it.
    void StartRoutine(Routine r, std::string name = {});
    void StopAllRoutines();
    void StopRoutines(std::string_view name);

    // Adds a child built elsewhere (loader, instantiate); takes ownership.
    SceneObject* AdoptChild(std::unique_ptr<SceneObject> child);
    std::unique_ptr<SceneObject> DetachChild(SceneObject* child);

private:
    friend class Scene;
    friend class StepMotion;
    void SetScene(Scene* s);
    void RefreshActive(bool parentActive);

    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool activeInHierarchy_ = false;  // true only once in a scene
    bool destroyed_ = false;
    // Its places before and after the last fixed step that recorded it (StepMotion).
    struct StepPlace {
        Vec3 from, to;
        std::uint64_t step = 0;
    } stepPlace_;
};

// Creates a copy of a template as a child of parent (null: a scene root), keeping the template's local
// placement, and activates it if the parent is active.
SceneObject* Instantiate(const Template& t, SceneObject* parent);
inline SceneObject* Instantiate(const std::shared_ptr<const Template>& t, SceneObject* parent) {
    return t ? Instantiate(*t, parent) : nullptr;
}
// Creates a copy of a live object tree as a child of parent (null: a scene root): names, tags, placement, active
// flags and every component as it is now. Object references held by the copied components keep naming the
// original's targets; a component type that cannot be copied is left out with a warning.
SceneObject* Instantiate(const SceneObject& original, SceneObject* parent);
// Destroys the object and its children at the end of the frame; from now on it takes no part in updates,
// contacts or searches.
void Destroy(SceneObject* o);
// Follows a path whose first name is one of the roots ("Canvas/Game/Score"); null when any step is missing.
SceneObject* FindInRoots(const std::vector<std::unique_ptr<SceneObject>>& roots, std::string_view path);
// The active objects with this tag, in scene order.
std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag);
SceneObject* FindObjectWithTag(std::string_view tag);
// The first object of the active scene with this name (depth first, scene order); active only by default.
SceneObject* FindObject(std::string_view name, bool includeInactive = false);

// Called for every component twice a frame, so it is inline.
inline bool Component::IsActiveAndEnabled() const {
    return enabled_ && object_ && object_->ActiveInHierarchy() && !object_->IsDestroyed();
}

}  // namespace qb
