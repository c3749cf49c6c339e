#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/Arg.h"
#include "scene/Reflection.h"
#include "scene/Routine.h"

namespace qb {

class SceneObject;
class Collider;

// Base of everything attached to a scene object. A component overrides only the hooks it uses; the engine
// calls them in this order: Awake when the object is created (or first becomes active), OnEnable at every
// activation, Start before its first frame, then FixedUpdate with contacts, Update, and at the end OnDestroy.
class Component {
public:
    virtual ~Component();
    virtual const TypeInfo& Type() const = 0;

    SceneObject* object() const { return object_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    inline bool IsActiveAndEnabled() const;
    // Whether this is a T or derives from one; after the first question per type, without a cast.
    template <class T>
    bool Is() const;
    // Whether its type overrides that hook (HookFlags); the engine skips the calls that would do nothing.
    bool Overrides(unsigned hook) const { return (hooks_ & hook) != 0; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collider&) {}

    // Clips and animators set widget properties through these: "alpha", "color.r" .. "color.a" as floats, and
    // the sprite of an image. False when this component has no such property.
    virtual bool SetAnimated(std::string_view /*property*/, float /*value*/) { return false; }
    virtual bool SetAnimatedSprite(const std::string& /*sprite*/) { return false; }

    // Calls of this component's own messages by name, in scaled seconds.
    void Invoke(std::string_view message, float delay);
    void InvokeRepeating(std::string_view message, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(std::string_view message);
    bool IsInvoking(std::string_view message) const;
    // Calls one of this component's messages now; false when the type has no such message.
    bool Call(std::string_view message, const Arg& arg = {});

    void StartRoutine(Routine r, std::string name = {});

protected:
    Component() = default;
    // A copy (see Instantiate of a live object) belongs to no object yet and has run none of its hooks.
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;  // once on an object
    std::uint64_t order_ = 0;         // when it joined its scene, which orders every call
    unsigned hooks_ = kAllHooks;
    bool exactType_ = false;  // of a registered type itself, not of a subclass that did not register
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnabledCalled_ = false;
    bool startQueued_ = false;
    bool ready_ = false;  // in its scene's hook lists
};

template <class T>
bool Component::Is() const {
    if constexpr (std::is_same_v<T, Component>) return true;
    if constexpr (requires { typename T::QbRegisteredType; }) {
        if constexpr (std::is_same_v<typename T::QbRegisteredType, T>) {
            if (exactType_) {
                std::int8_t& known = type_->KindOf(T::StaticType().index);
                if (known < 0) known = dynamic_cast<const T*>(this) != nullptr;
                return known != 0;
            }
        }
    }
    return dynamic_cast<const T*>(this) != nullptr;
}

}  // namespace qb

// IsActiveAndEnabled is defined there, once SceneObject is complete.
#include "scene/SceneObject.h"
