#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qb {

class Component;

// The components that take one per-frame hook now: started, enabled, and on an active object that is not being
// destroyed. They keep the order in which they joined the scene, so calls repeat exactly, and a frame walks this
// one array: each run of neighbours of one type goes through that type's own loop, with no virtual call and no
// look at the objects to find out which are active. Components join and leave as their state changes, also
// while the list is being called; one that joins behind the call in progress waits for the next frame, one ahead
// of it is called in this one.
class HookList {
public:
    // Calls the hook on the next component and on the ones after it that share the run (see Take and NextIs).
    using Run = void (*)(HookList&);

    HookList();
    void Insert(Component* c, std::uint64_t order, Run run);
    void Remove(const Component* c, std::uint64_t order);
    void CallAll();
    void Clear();
    std::size_t size() const { return components_.size(); }
    const std::vector<Component*>& components() const { return components_; }

    // For runs: the next component to call, taken off the cursor, and whether the one after it has the same run.
    Component* Take() { return components_[next_++]; }
    bool NextIs(Run run) const { return next_ < runs_.size() && runs_[next_] == run; }

private:
    std::size_t Position(std::uint64_t order) const;

    // Side by side, one entry each.
    std::vector<Component*> components_;
    std::vector<Run> runs_;
    std::vector<std::uint64_t> orders_;  // when each joined the scene
    static constexpr std::size_t kReserved = 512;
    std::size_t next_ = 0;  // while calling: the entry to call next
    bool calling_ = false;
};

// The runs of one type: Update and FixedUpdate called by name, so the compiler sees which function it is.
template <class T>
void UpdateRun(HookList& list) {
    do {
        static_cast<T*>(list.Take())->T::Update();
    } while (list.NextIs(&UpdateRun<T>));
}
template <class T>
void FixedUpdateRun(HookList& list) {
    do {
        static_cast<T*>(list.Take())->T::FixedUpdate();
    } while (list.NextIs(&FixedUpdateRun<T>));
}

}  // namespace qb
