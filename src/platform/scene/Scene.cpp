#include "scene/Scene.h"

#include <algorithm>

#include "base/Log.h"
#include "time/Time.h"

namespace qb {

namespace {
// Slack for rounding in summed frame times: a wait until 1.0 is over at 0.9999995, since adding
// 0.000001 passes it.
constexpr double kTimeEpsilon = 1e-6;

// For instances of subclasses that did not register: their own override is found through the vtable.
void VirtualUpdate(HookList& list) {
    list.Take()->Update();
}
void VirtualFixedUpdate(HookList& list) {
    list.Take()->FixedUpdate();
}
}  // namespace

std::size_t SceneSystem::NextSlot() {
    static std::size_t next = 0;
    return next++;
}

Scene::Scene(std::string name) : name_(std::move(name)), id_(nextId_++) {
    // Room for a busy scene's bookkeeping from the start, so the lists do not grow during play.
    for (auto* list : {&pendingStart_, &startScratch_})
        list->reserve(kReserved);
    for (auto* list : {&destroyQueue_, &destroyScratch_, &markScratch_, &subtreeScratch_})
        list->reserve(kReserved);
    routines_.reserve(kReserved);
    invokes_.reserve(kReserved);
    runningStack_.reserve(16);
}

Scene::~Scene() {
    // Coroutine frames go first, while the objects their locals may point to still exist. The list
    // is emptied before the OnDestroy hooks, so none of them can reach a destroyed handle.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    for (Component* c : components_)
        if (c && c->awoken_) c->OnDestroy();
    // Cleared after the hooks, so OnDestroy can still find this scene through Active().
    if (active_ == this) active_ = nullptr;
}

SceneObject* Scene::Root(std::string_view n) const {
    // Skips roots that are marked destroyed but not yet flushed; among equal names the first wins.
    for (auto& r : roots_)
        if (r->name == n && !r->IsDestroyed()) return r.get();
    return nullptr;
}

SceneObject* Scene::AddRoot(std::unique_ptr<SceneObject> o) {
    ++rootsVersion_;
    SceneObject* raw = o.get();
    roots_.push_back(std::move(o));
    raw->SetScene(this);
    Activate(raw);
    return raw;
}

void Scene::SetRootIndex(SceneObject* root, int index) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [root](const auto& r) { return r.get() == root; });
    if (it == roots_.end()) return;
    const auto from = static_cast<int>(it - roots_.begin());
    index = std::clamp(index, 0, static_cast<int>(roots_.size()) - 1);
    if (from == index) return;
    auto self = std::move(*it);
    roots_.erase(it);
    // The index is the final position, counted after the removal: moving A to 2 in A B C D leaves
    // B C D, then gives B C A D.
    roots_.insert(roots_.begin() + index, std::move(self));
}

void Scene::PlaceRoots(std::vector<std::unique_ptr<SceneObject>> built) {
    // Placing roots into the scene only after every reference resolved keeps Awake from seeing half a scene.
    Scene* previous = active_;
    active_ = this;
    ++rootsVersion_;
    const size_t first = roots_.size();
    for (auto& r : built) {
        roots_.push_back(std::move(r));
        roots_.back()->SetScene(this);
    }
    for (size_t i = first; i < roots_.size(); ++i)
        Activate(roots_[i].get());
    active_ = previous;
}

void Scene::Register(Component* c) {
    if (c->object_ && !c->object_->parent_) ++rootsVersion_;
    components_.push_back(c);
    c->order_ = nextOrder_++;
}

void Scene::Refresh(Component* c) {
    const SceneObject* o = c->object_;
    const bool ready = c->started_ && c->enabled_ && o && o->activeInHierarchy_ && !o->destroyed_;
    // Acting only on a change keeps inserts and removals paired, so Refresh can be called after
    // any state change, however often.
    if (ready == c->ready_) return;
    c->ready_ = ready;
    if (c->hooks_ & kUpdateHook) {
        if (ready)
            updates_.Insert(c, c->order_, c->exactType_ ? c->type_->updateRun : &VirtualUpdate);
        else
            updates_.Remove(c, c->order_);
    }
    if (c->hooks_ & kFixedUpdateHook) {
        if (ready)
            fixedUpdates_.Insert(c, c->order_, c->exactType_ ? c->type_->fixedUpdateRun : &VirtualFixedUpdate);
        else
            fixedUpdates_.Remove(c, c->order_);
    }
}

void Scene::RefreshObject(SceneObject* o) {
    for (size_t i = 0; i < o->components_.size(); ++i)
        Refresh(o->components_[i].get());
}

// Brings up an object and its children, provided its own flag is on and its parent is active in
// the hierarchy. Each component gets Awake, then OnEnable, then a place in the Start queue. The
// flags make repeated calls harmless: Awake runs once in a component's life, OnEnable again after
// each Deactivate.
void Scene::Activate(SceneObject* o) {
    if (o->destroyed_ || !o->active_) return;
    if (o->parent_ && !o->parent_->activeInHierarchy_) return;
    o->activeInHierarchy_ = true;
    // Components that started earlier return to the hook lists here; new ones wait until
    // UpdatePhase starts them.
    RefreshObject(o);
    // Index loops: hooks may add components or children while we walk.
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        // The remaining components and the children are left for the next activation.
        if (!o->activeInHierarchy_) return;  // Awake switched its own object off
        if (c->enabled_ && !c->onEnabledCalled_) {
            c->onEnabledCalled_ = true;
            c->OnEnable();
        }
        if (c->enabled_ && !c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            pendingStart_.push_back(c);
        }
    }
    for (size_t i = 0; i < o->children_.size(); ++i)
        Activate(o->children_[i].get());
}

void Scene::Deactivate(SceneObject* o) {
    if (!o->activeInHierarchy_) return;
    // Cleared before the hooks, so OnDisable sees the object as inactive and a nested Deactivate
    // returns at once.
    o->activeInHierarchy_ = false;
    RefreshObject(o);
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->onEnabledCalled_) {
            c->onEnabledCalled_ = false;
            c->OnDisable();
        }
    }
    // Stopped routines do not come back with the next activation. Delayed calls are not cancelled
    // here.
    StopRoutines(o, nullptr);
    for (size_t i = 0; i < o->children_.size(); ++i)
        Deactivate(o->children_[i].get());
}

void Scene::FixedStep() {
    const float frameDelta = Time::deltaTime;
    Time::inFixedStep = true;
    Time::deltaTime = Time::fixedDeltaTime;
    motion_.BeforeStep(fixedUpdates_.components());
    fixedUpdates_.CallAll();
    // Index loop: a step may ask for a kind the scene did not have yet.
    for (std::size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i]) systems_[i]->FixedStep(*this);
    motion_.AfterStep();
    Time::deltaTime = frameDelta;
    Time::inFixedStep = false;
}

void Scene::UpdatePhase() {
    // Copied out, not swapped: the lists keep their capacity, so a warm frame allocates nothing.
    startScratch_.assign(pendingStart_.begin(), pendingStart_.end());
    // Emptied before the hooks run, so a component queued by a Start hook waits for the next
    // UpdatePhase.
    pendingStart_.clear();
    for (Component* c : startScratch_) {
        if (!c) continue;
        c->startQueued_ = false;
        if (c->started_) continue;
        if (!c->IsActiveAndEnabled()) continue;  // queued again at its next activation
        c->started_ = true;
        // Entering the hook lists before the updates are called lets a component get Start and its
        // first Update in the same phase.
        Refresh(c);
        c->Start();
    }
    updates_.CallAll();
}

bool Scene::Ready(const RoutineWait& w, bool endOfFrame) const {
    using K = RoutineWait::Kind;
    if (endOfFrame) return w.kind == K::EndOfFrame;
    if (w.kind == K::EndOfFrame) return false;
    // A wait never ends in the frame it began: a routine that suspends in frame 10 with
    // WaitSeconds(0) resumes in frame 11 at the earliest.
    if (Time::frameCount <= w.frame) return false;
    switch (w.kind) {
        case K::Seconds:
            return Time::time + kTimeEpsilon >= w.until;
        case K::RealSeconds:
            return Time::unscaledTime + kTimeEpsilon >= w.until;
        case K::Until:
            // An empty condition counts as met.
            return !w.ready || w.ready();
        default:
            return true;
    }
}

void Scene::StartRoutine(SceneObject* owner, Routine r, std::string n) {
    // The scene owns the coroutine frame from here on and must destroy it; Resume, StopRoutines
    // and the destructor do so.
    Routine::Handle h = r.Release();
    if (!h) return;
    routines_.push_back({owner, std::move(n), h});
    Resume(routines_.size() - 1);
}

// Takes an index because the routine may start others, which can reallocate routines_; the entry
// is looked up again after the resume. A finished coroutine stays suspended at its end, so its
// frame is freed here. The emptied entry remains until SweepRoutines.
void Scene::Resume(size_t i) {
    Routine::Handle h = routines_[i].handle;
    runningStack_.push_back(i);
    h.resume();
    runningStack_.pop_back();
    RoutineEntry& e = routines_[i];
    if (e.stopped || h.done()) {
        h.destroy();
        e.handle = {};
        e.stopped = true;
    }
}

// Stops the owner's routines of that name, or all of them when the name is null. Entries stay in
// place, since the loops and runningStack_ refer to them by index.
void Scene::StopRoutines(SceneObject* owner, const std::string* n) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = routines_[i];
        if (e.stopped || e.owner != owner || (n && e.name != *n)) continue;
        e.stopped = true;
        // A routine that is executing right now is destroyed once it suspends (see Resume).
        bool executing = std::find(runningStack_.begin(), runningStack_.end(), i) != runningStack_.end();
        if (!executing && e.handle) {
            e.handle.destroy();
            e.handle = {};
        }
    }
}

int Scene::routineCount() const {
    int n = 0;
    for (auto& e : routines_)
        if (!e.stopped) ++n;
    return n;
}

void Scene::SweepRoutines() {
    // Erasing would shift the indices held by routines that are still being resumed.
    if (!runningStack_.empty()) return;
    std::erase_if(routines_, [](const RoutineEntry& e) { return e.stopped && !e.handle; });
}

void Scene::RunRoutines() {
    // The count is fixed up front: a routine started during the pass has already run to its first
    // wait in StartRoutine.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = routines_[i];
        if (e.stopped || !e.handle) continue;
        if (Ready(e.handle.promise().wait, false)) Resume(i);
    }
    size_t m = invokes_.size();
    for (size_t i = 0; i < m; ++i) {
        if (invokes_[i].cancelled || Time::time + kTimeEpsilon < invokes_[i].at) continue;
        // Copied out because the call may add invokes and reallocate the vector. The entry is
        // rescheduled or cancelled before the call, so the target can cancel or query it from
        // inside.
        Component* target = invokes_[i].target;
        std::string message = invokes_[i].message;
        // The next time counts from the due time, not from now: due at 1.0 with rate 0.5 and run
        // at 1.2, it is next due at 1.5. A late call catches up once per pass, and the minimum
        // step keeps a rate of zero moving forward.
        if (invokes_[i].repeating)
            invokes_[i].at += std::max(invokes_[i].rate, 0.0001f);
        else
            invokes_[i].cancelled = true;
        target->Call(message);
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
    SweepRoutines();
}

void Scene::RunEndOfFrame() {
    size_t n = routines_.size();
    // Each routine is visited once, so one that waits for the end of frame again resumes in the
    // next call.
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = routines_[i];
        if (e.stopped || !e.handle) continue;
        if (Ready(e.handle.promise().wait, true)) Resume(i);
    }
    SweepRoutines();
}

void Scene::AddInvoke(Component* target, std::string message, float delay, float rate, bool repeating) {
    invokes_.push_back({target, std::move(message), Time::time + delay, rate, repeating});
}

void Scene::CancelInvokes(const Component* target, const std::string* message) {
    // Only flags the entries, since this may be called from a message RunRoutines is delivering;
    // that pass erases them at its end.
    for (auto& e : invokes_)
        if (e.target == target && (!message || e.message == *message)) e.cancelled = true;
}

bool Scene::IsInvoking(const Component* target, std::string_view message) const {
    for (auto& e : invokes_)
        if (!e.cancelled && e.target == target && e.message == message) return true;
    return false;
}

// Marks the whole subtree destroyed right away, which takes its components out of the hook lists,
// but queues only the top object. Memory and hooks are left to FlushDestroyed.
void Scene::QueueDestroy(SceneObject* o) {
    std::vector<SceneObject*>& stack = markScratch_;
    stack.assign(1, o);
    while (!stack.empty()) {
        SceneObject* x = stack.back();
        stack.pop_back();
        x->destroyed_ = true;
        RefreshObject(x);
        for (auto& c : x->children_)
            stack.push_back(c.get());
    }
    destroyQueue_.push_back(o);
}

// Clears the scene's raw pointers to the subtree's components and must run before they are
// deleted. Slots are nulled here and compacted once at the end of FlushDestroyed.
void Scene::Unregister(SceneObject* o) {
    for (auto& c : o->components_) {
        CancelInvokes(c.get(), nullptr);
        updates_.Remove(c.get(), c->order_);
        fixedUpdates_.Remove(c.get(), c->order_);
        c->ready_ = false;
        for (auto& p : components_)
            if (p == c.get()) p = nullptr;
        for (auto& p : pendingStart_)
            if (p == c.get()) p = nullptr;
        componentsDirty_ = true;
    }
    for (auto& ch : o->children_)
        Unregister(ch.get());
}

void Scene::FlushDestroyed() {
    while (!destroyQueue_.empty()) {
        std::vector<SceneObject*>& queue = destroyScratch_;
        queue.assign(destroyQueue_.begin(), destroyQueue_.end());
        destroyQueue_.clear();
        for (SceneObject* o : queue) {
            // A parent destroyed in the same frame already took this one with it.
            bool underQueued = false;
            for (SceneObject* p = o->parent_; p; p = p->parent_)
                if (std::find(queue.begin(), queue.end(), p) != queue.end()) underQueued = true;
            if (underQueued) continue;
            // Switch off while still flagged alive so OnDisable hooks run normally.
            std::vector<SceneObject*>& all = subtreeScratch_;
            all.assign(1, o);
            for (size_t i = 0; i < all.size(); ++i)
                for (auto& c : all[i]->children_)
                    all.push_back(c.get());
            for (auto* x : all)
                x->destroyed_ = false;
            if (o->activeInHierarchy_) Deactivate(o);
            for (auto* x : all)
                x->destroyed_ = true;
            for (auto* x : all) {
                StopRoutines(x, nullptr);
                for (auto& c : x->components_)
                    if (c->awoken_) c->OnDestroy();
            }
            Unregister(o);
            if (o->parent_) {
                o->parent_->DetachChild(o);  // unique_ptr returned and dropped: deleted here
            } else {
                ++rootsVersion_;
                std::erase_if(roots_, [o](const std::unique_ptr<SceneObject>& r) { return r.get() == o; });
            }
        }
    }
    if (componentsDirty_) {
        std::erase(components_, nullptr);
        std::erase(pendingStart_, nullptr);
        componentsDirty_ = false;
    }
    SweepRoutines();
}

void Scene::Quit() {
    for (Component* c : components_)
        if (c && c->awoken_) c->OnApplicationQuit();
}

}  // namespace qb
