#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scene/FieldCodec.h"
#include "scene/HookList.h"
#include "scene/Routine.h"
#include "scene/SceneObject.h"
#include "scene/SceneSystem.h"
#include "scene/StepMotion.h"

namespace qb {

// The loaded scene: its root objects, the components it updates, and the routines and delayed calls
// running on its objects. One scene is active at a time.
class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();

    static Scene* Active() { return active_; }
    static void SetActive(Scene* s) { active_ = s; }

    const std::string& name() const { return name_; }
    // Unique in the process, unlike the scene's address.
    std::uint64_t id() const { return id_; }
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    SceneObject* Root(std::string_view name) const;
    // An object by its path from a root: "Canvas/Game/Score".
    SceneObject* Find(std::string_view path) const { return FindInRoots(roots_, path); }
    // Adds a root object and activates it.
    SceneObject* AddRoot(std::unique_ptr<SceneObject> o);

    // Changes whenever a root comes or goes or a root gains a component, so what depends on the roots and their
    // components alone (the canvases' layout) can tell that nothing changed.
    std::uint64_t rootsVersion() const { return rootsVersion_; }

    // Moves a root to that place among the roots (clamped); later canvas roots draw over earlier ones.
    void SetRootIndex(SceneObject* root, int index);
    // Moves built roots into the scene, then activates them in order.
    void PlaceRoots(std::vector<std::unique_ptr<SceneObject>> built);

    // The scene's system of that kind (a SceneSystem constructible from the scene), made on first use.
    template <class T>
    T& System();

    // Where the last fixed step moved objects from and to, for pictures drawn between steps.
    StepMotion& motion() { return motion_; }
    const StepMotion& motion() const { return motion_; }

    // Frame phases, called by the engine's main loop in this order. A fixed step is the FixedUpdate calls, then the
    // scene's systems (its contacts).
    void FixedStep();
    void UpdatePhase();
    void RunRoutines();
    void RunEndOfFrame();
    void FlushDestroyed();
    void Quit();

    // Engine bookkeeping.
    void Register(Component* c);
    // Takes a component's started, enabled, active and destroyed state into the hook lists.
    void Refresh(Component* c);
    void Activate(SceneObject* o);
    void Deactivate(SceneObject* o);
    void QueueDestroy(SceneObject* o);
    void StartRoutine(SceneObject* owner, Routine r, std::string name);
    void StopRoutines(SceneObject* owner, const std::string* name);
    void AddInvoke(Component* target, std::string message, float delay, float rate, bool repeating);
    void CancelInvokes(const Component* target, const std::string* message);
    bool IsInvoking(const Component* target, std::string_view message) const;
    int routineCount() const;

private:
    struct RoutineEntry {
        SceneObject* owner;
        std::string name;
        Routine::Handle handle;
        bool stopped = false;
    };
    struct InvokeEntry {
        Component* target;
        std::string message;
        double at;
        float rate;
        bool repeating;
        bool cancelled = false;
    };
    void Resume(size_t index);
    bool Ready(const RoutineWait& w, bool endOfFrame) const;
    void SweepRoutines();
    void Unregister(SceneObject* o);
    void RefreshObject(SceneObject* o);

    std::string name_;
    std::uint64_t id_;
    // By their slot; before the roots, so the objects leave a system that still stands when the scene goes.
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> components_;
    HookList updates_;       // the ready components whose type has an Update
    HookList fixedUpdates_;  // and a FixedUpdate
    StepMotion motion_;
    std::uint64_t nextOrder_ = 1;
    std::uint64_t rootsVersion_ = 0;
    std::vector<Component*> pendingStart_;
    std::vector<RoutineEntry> routines_;
    std::vector<InvokeEntry> invokes_;
    std::vector<SceneObject*> destroyQueue_;
    // Scratch lists that keep their capacity, so a warm frame allocates nothing.
    std::vector<Component*> startScratch_;
    std::vector<SceneObject*> destroyScratch_, markScratch_, subtreeScratch_;
    std::vector<size_t> runningStack_;  // routines being resumed, innermost last
    bool componentsDirty_ = false;
    static constexpr std::size_t kReserved = 256;
    static inline Scene* active_ = nullptr;
    static inline std::uint64_t nextId_ = 1;
};

template <class T>
T& Scene::System() {
    const std::size_t slot = SceneSystem::SlotOf<T>();
    if (slot >= systems_.size()) systems_.resize(slot + 1);
    if (!systems_[slot]) systems_[slot] = std::make_unique<T>(*this);
    return static_cast<T&>(*systems_[slot]);
}

}  // namespace qb
