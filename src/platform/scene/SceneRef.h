#pragma once

namespace qb {

class Component;
class SceneObject;

// A static reference from the game into the current scene: the registered single instance of a component, or a
// widget or object that static operations reach. It empties itself when the component or object it names is
// destroyed, so a scene reload never leaves it dangling and no component has to clear it by hand.
class SceneRefSlot {
public:
    SceneRefSlot(const SceneRefSlot&) = delete;
    SceneRefSlot& operator=(const SceneRefSlot&) = delete;

    // Called by the scene as components and objects go.
    static void Forget(const void* target);

protected:
    SceneRefSlot();
    ~SceneRefSlot() = default;
    const void* target_ = nullptr;
};

template <class T>
class SceneRef final : public SceneRefSlot {
public:
    void Set(T* target) { target_ = target; }
    T* get() const { return static_cast<T*>(const_cast<void*>(target_)); }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
    SceneRef& operator=(T* target) {
        Set(target);
        return *this;
    }
};

}  // namespace qb
