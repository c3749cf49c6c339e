#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <limits>

#include "base/BitCast.h"
#include "physics/Collider.h"
#include "scene/SceneObject.h"
#include "time/Time.h"

namespace qb {

namespace {

constexpr std::size_t kReserved = 512;

enum Kind : std::uint8_t { kLive = 1, kBody = 2, kTrigger = 4, kRound = 8 };

struct Contact {
    std::uint64_t key;
    Collider* a;  // lower id
    Collider* b;
    bool trigger;
    bool announced;  // its begin was delivered, so its end is owed
};

enum class Call : std::uint8_t { Enter, Stay, Exit, Collision };

struct PendingCall {
    Call call;
    std::uint64_t key;
    Collider* a;
    Collider* b;
};

// A body's bounds, held together for the pass that tests everything against the bodies.
struct BodyBox {
    double loX, hiX, loY, hiY;
    std::uint8_t kind;
    std::uint32_t slot;
};

}  // namespace

// The registered colliders in packed arrays, all indexed alike in registration order (a collider knows its slot).
// Each keeps what it derives from its collider's settings, made again when they change, so a step reads of a
// collider only its object's placement; the world bounds are written side by side for the pair tests. All buffers
// keep their capacity between steps: a steady step allocates nothing.
struct PhysicsWorld::Parts {
    std::vector<Collider*> colliders;
    std::vector<SceneObject*> objects;
    std::vector<std::uint32_t> ids;
    std::vector<std::uint8_t> traits;            // kBody, kTrigger, kRound from the collider's settings
    std::vector<double> loX, hiX, loY, hiY;      // the local box: offset -/+ half the size, in order
    std::vector<std::uint8_t> kinds;             // traits plus kLive for the slots in this step, where read
    std::vector<double> minX, maxX, minY, maxY;  // world bounding boxes as of this step
    std::vector<std::uint32_t> byMinX;           // indices sorted by minX as of the last sweep
    std::vector<std::uint32_t> bodySlots;        // the slots whose collider is a body, in order
    std::vector<std::uint32_t> bodies;           // this step's live bodies
    std::vector<BodyBox> bodyBoxes;
    std::size_t rounds = 0;  // registered circles
    // The calls a leaving collider owes, one list per Remove in progress (a handler may switch another one off).
    std::vector<std::vector<Collider*>> owed;
    std::size_t removing = 0;
    std::vector<Contact> contacts;
    std::vector<Contact> found;
    std::vector<PendingCall> calls;
    std::uint32_t nextId = 1;

    std::size_t size() const { return colliders.size(); }
    // Room for a busy scene from the start, so colliders joining and contacts coming do not allocate during play.
    void Reserve(std::size_t n) {
        colliders.reserve(n);
        objects.reserve(n);
        ids.reserve(n);
        traits.reserve(n);
        for (auto* v : {&loX, &hiX, &loY, &hiY, &minX, &maxX, &minY, &maxY})
            v->reserve(n);
        kinds.reserve(n);
        byMinX.reserve(n);
        bodySlots.reserve(n / 4);
        bodies.reserve(n / 4);
        bodyBoxes.reserve(n / 4);
        contacts.reserve(n / 4);
        found.reserve(n / 4);
        calls.reserve(n / 4);
    }
};

namespace {

using World = PhysicsWorld::Parts;

std::uint64_t Key(std::uint32_t a, std::uint32_t b) {
    return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
}

bool Live(const Collider* c) {
    return c->inWorld() && c->object() && !c->object()->IsDestroyed();
}

// Calls the hook on the object's components in order, skipping the types that leave it empty.
void CallAll(SceneObject* o, void (Component::*hook)(Collider&), unsigned flag, Collider& other) {
    // Index loop: a handler may add components.
    for (size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (c->Overrides(flag)) (c->*hook)(other);
    }
}

Contact* FindContact(World& w, std::uint64_t key) {
    auto it = std::lower_bound(w.contacts.begin(), w.contacts.end(), key,
                               [](const Contact& c, std::uint64_t k) { return c.key < k; });
    return it != w.contacts.end() && it->key == key ? &*it : nullptr;
}

void Deliver(World& w, const PendingCall& p) {
    if (p.call == Call::Exit) {
        if (Live(p.a)) CallAll(p.a->object(), &Component::OnTriggerExit, kTriggerExitHook, *p.b);
        if (Live(p.b)) CallAll(p.b->object(), &Component::OnTriggerExit, kTriggerExitHook, *p.a);
        return;
    }
    if (!Live(p.a) || !Live(p.b)) return;
    void (Component::*hook)(Collider&) = &Component::OnCollisionEnter;
    unsigned flag = kCollisionEnterHook;
    if (p.call == Call::Enter) {
        hook = &Component::OnTriggerEnter;
        flag = kTriggerEnterHook;
        if (Contact* c = FindContact(w, p.key)) c->announced = true;
    } else if (p.call == Call::Stay) {
        hook = &Component::OnTriggerStay;
        flag = kTriggerStayHook;
    }
    CallAll(p.a->object(), hook, flag, *p.b);
    if (Live(p.a) && Live(p.b)) CallAll(p.b->object(), hook, flag, *p.a);
}

// The packed arrays as plain pointers for the step's loops: the slot flags are bytes, and a byte store may alias
// anything, so pointers held in the vectors themselves would be read again after every one.
struct Slots {
    SceneObject* const* objects;
    Collider* const* colliders;
    const std::uint8_t* traits;
    const double *loX, *hiX, *loY, *hiY;
    std::uint8_t* kinds;
    double *minX, *maxX, *minY, *maxY;
    std::size_t n;

    explicit Slots(World& w)
        : objects(w.objects.data()),
          colliders(w.colliders.data()),
          traits(w.traits.data()),
          loX(w.loX.data()),
          hiX(w.hiX.data()),
          loY(w.loY.data()),
          hiY(w.hiY.data()),
          kinds(w.kinds.data()),
          minX(w.minX.data()),
          maxX(w.maxX.data()),
          minY(w.minY.data()),
          maxY(w.maxY.data()),
          n(w.size()) {}
};

constexpr double kFar = std::numeric_limits<double>::infinity();

// The general case of Place: a slot out of this step, a circle, or an object under a parent, scaled or turned.
[[gnu::noinline]] std::uint8_t PlaceByWalk(const Slots& s, std::size_t k, const Scene& scene, double& loX, double& hiX,
                                           double& loY, double& hiY) {
    const SceneObject& o = *s.objects[k];
    if (o.IsDestroyed() || o.scene() != &scene) {
        loX = loY = kFar;
        hiX = hiY = -kFar;
        return 0;
    }
    const Collider::WorldShape w = s.colliders[k]->WorldOf(o);
    loX = w.min.x;
    hiX = w.max.x;
    loY = w.min.y;
    hiY = w.max.y;
    return kLive | s.traits[k];
}

// Works out slot k's kind and world bounds for this step; a slot that takes no part in it gets kind 0 and an empty
// box, which meets nothing. Most colliders are boxes on a root that is neither scaled nor turned, told by one test
// of bit patterns: their box is the local one moved, and since adding keeps order, that is what the general walk
// works out for them too, to the bit.
inline std::uint8_t Place(const Slots& s, std::size_t k, const Scene& scene, double& loX, double& hiX, double& loY,
                          double& hiY) {
    constexpr std::uint64_t kOne = 0x3FF0000000000000;  // 1.0
    const SceneObject& o = *s.objects[k];
    const std::uint8_t traits = s.traits[k];
    // Every way out of the plain case leaves a bit set.
    const std::uint64_t other =
        std::uint64_t{o.IsDestroyed()} | (traits & kRound) |
        (reinterpret_cast<std::uintptr_t>(o.scene()) ^ reinterpret_cast<std::uintptr_t>(&scene)) |
        reinterpret_cast<std::uintptr_t>(o.parent()) | BitCast<std::uint32_t>(o.localRotation) |
        (BitCast<std::uint64_t>(o.localScale.x) ^ kOne) | (BitCast<std::uint64_t>(o.localScale.y) ^ kOne);
    if (other) [[unlikely]]
        return PlaceByWalk(s, k, scene, loX, hiX, loY, hiY);
    loX = s.loX[k] + o.localPosition.x;
    hiX = s.hiX[k] + o.localPosition.x;
    loY = s.loY[k] + o.localPosition.y;
    hiY = s.hiY[k] + o.localPosition.y;
    return kLive | traits;
}

bool RoundPair(std::uint8_t a, std::uint8_t b) {
    return ((a | b) & kRound) != 0;
}

// Slots a and b, whose boxes overlap (or one of which is a circle), become a contact when their shapes overlap and
// they are on different objects. Circles are rare: their test works on the whole shapes, as they were placed.
void Meet(World& w, std::size_t a, std::size_t b) {
    if (w.objects[a] == w.objects[b]) return;
    if (RoundPair(w.traits[a], w.traits[b]) &&
        !Collider::Overlap(w.colliders[a]->WorldOf(*w.objects[a]), w.colliders[b]->WorldOf(*w.objects[b])))
        return;
    const bool aFirst = w.ids[a] < w.ids[b];
    w.found.push_back({Key(w.ids[a], w.ids[b]), aFirst ? w.colliders[a] : w.colliders[b],
                       aFirst ? w.colliders[b] : w.colliders[a], ((w.traits[a] | w.traits[b]) & kTrigger) != 0, false});
}

bool BoxesOverlap(const World& w, std::size_t a, std::size_t b) {
    return w.minX[a] < w.maxX[b] && w.minX[b] < w.maxX[a] && w.minY[a] < w.maxY[b] && w.minY[b] < w.maxY[a];
}

// A few bodies among much scenery (the road: one player): the bodies are placed first, then every other slot is
// placed and tested against them in the same pass, so each object is visited once and only the bodies' bounds are
// stored. Circles meet by their own test whatever their boxes say.
void PlaceAndTestEachBody(World& w, const Slots& s, const Scene& scene) {
    std::vector<BodyBox>& boxes = w.bodyBoxes;
    const std::size_t count = w.bodies.size();
    boxes.resize(count);
    for (std::size_t b = 0; b < count; ++b) {
        BodyBox& box = boxes[b];
        box.slot = w.bodies[b];
        box.kind = s.kinds[box.slot];
        box.loX = s.minX[box.slot];
        box.hiX = s.maxX[box.slot];
        box.loY = s.minY[box.slot];
        box.hiY = s.maxY[box.slot];
        // Two bodies meet once, from the earlier one.
        for (std::size_t a = 0; a < b; ++a) {
            const BodyBox& other = boxes[a];
            const bool overlap =
                (other.loX < box.hiX) & (box.loX < other.hiX) & (other.loY < box.hiY) & (box.loY < other.hiY);
            if (overlap || RoundPair(other.kind, box.kind)) Meet(w, other.slot, box.slot);
        }
    }
    if (count == 1 && !w.rounds) {
        // One body and no circles, the common case, with the body's box held in registers. The body meets itself
        // here too, which Meet turns away like any pair on one object.
        const BodyBox body = boxes[0];
        for (std::size_t k = 0; k < s.n; ++k) {
            double loX, hiX, loY, hiY;
            Place(s, k, scene, loX, hiX, loY, hiY);
            if ((body.loX < hiX) & (loX < body.hiX) & (body.loY < hiY) & (loY < body.hiY)) Meet(w, body.slot, k);
        }
        return;
    }
    for (std::size_t k = 0; k < s.n; ++k) {
        if (s.traits[k] & kBody) continue;
        double loX, hiX, loY, hiY;
        const std::uint8_t kind = Place(s, k, scene, loX, hiX, loY, hiY);
        s.kinds[k] = kind;
        if (!kind) continue;
        for (std::size_t b = 0; b < count; ++b) {
            const BodyBox& body = boxes[b];
            const bool overlap = (body.loX < hiX) & (loX < body.hiX) & (body.loY < hiY) & (loY < body.hiY);
            if (overlap || RoundPair(body.kind, kind)) Meet(w, body.slot, k);
        }
    }
}

// Many bodies: a sweep over x from each body. The order is kept between steps, so moving objects cost an almost
// free re-sort; only bodies sweep, forward over everything that starts before they end and backward over the
// others that may still reach them, so each pair is met once and scenery costs nothing.
void Sweep(World& w, double widest) {
    const std::size_t n = w.size();
    if (w.byMinX.size() != n) {
        w.byMinX.resize(n);
        for (std::size_t k = 0; k < n; ++k)
            w.byMinX[k] = static_cast<std::uint32_t>(k);
    }
    // Slots out of this step have an empty box from +infinity: they sort to the end and meet nothing.
    auto minXOf = [&w](std::uint32_t k) { return w.minX[k]; };
    std::vector<std::uint32_t>& order = w.byMinX;
    for (std::size_t i = 1; i < n; ++i) {
        const std::uint32_t x = order[i];
        const double at = minXOf(x);
        if (!(at < minXOf(order[i - 1]))) continue;
        std::size_t j = i;
        for (; j > 0 && at < minXOf(order[j - 1]); --j)
            order[j] = order[j - 1];
        order[j] = x;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t a = order[i];
        if ((w.kinds[a] & (kLive | kBody)) != (kLive | kBody)) continue;
        for (std::size_t j = i + 1; j < n && minXOf(order[j]) < w.maxX[a]; ++j) {
            const std::uint32_t b = order[j];
            if ((w.kinds[b] & kLive) && (RoundPair(w.kinds[a], w.kinds[b]) || BoxesOverlap(w, a, b))) Meet(w, a, b);
        }
        for (std::size_t j = i; j-- > 0 && minXOf(order[j]) > w.minX[a] - widest;) {
            const std::uint32_t b = order[j];
            if ((w.kinds[b] & kLive) && !(w.kinds[b] & kBody) && w.maxX[b] > w.minX[a] &&
                (RoundPair(w.kinds[a], w.kinds[b]) || BoxesOverlap(w, a, b)))
                Meet(w, a, b);
        }
    }
}

}  // namespace

PhysicsWorld::PhysicsWorld(Scene&) : parts_(std::make_unique<Parts>()) {
    parts_->Reserve(kReserved);
}

// Colliders leave as they are destroyed, and the scene's objects go before its systems; one still here outlives the
// scene and is let go without calls.
PhysicsWorld::~PhysicsWorld() {
    for (Collider* c : parts_->colliders)
        c->world_ = nullptr;
}

void PhysicsWorld::FixedStep(Scene& scene) {
    World& w = *parts_;
    const bool wasFixed = Time::inFixedStep;
    const float frameDelta = Time::deltaTime;
    Time::inFixedStep = true;
    Time::deltaTime = Time::fixedDeltaTime;

    // The bodies first: how many take part decides how pairs are found.
    const Slots slots(w);
    w.bodies.clear();
    for (const std::uint32_t k : w.bodySlots) {
        slots.kinds[k] = Place(slots, k, scene, slots.minX[k], slots.maxX[k], slots.minY[k], slots.maxY[k]);
        if (slots.kinds[k]) w.bodies.push_back(k);
    }
    w.found.clear();
    if (w.bodies.size() * 16 <= slots.n) {
        PlaceAndTestEachBody(w, slots, scene);
    } else {
        double widest = 0;
        for (std::size_t k = 0; k < slots.n; ++k) {
            slots.kinds[k] = Place(slots, k, scene, slots.minX[k], slots.maxX[k], slots.minY[k], slots.maxY[k]);
            if (slots.kinds[k]) widest = std::max(widest, slots.maxX[k] - slots.minX[k]);
        }
        Sweep(w, widest);
    }
    std::sort(w.found.begin(), w.found.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });

    // Compare with the previous step's contacts, both in key order.
    w.calls.clear();
    size_t i = 0, j = 0;
    const auto& prev = w.contacts;
    while (i < prev.size() || j < w.found.size()) {
        if (j == w.found.size() || (i < prev.size() && prev[i].key < w.found[j].key)) {
            if (prev[i].trigger && prev[i].announced)
                w.calls.push_back({Call::Exit, prev[i].key, prev[i].a, prev[i].b});
            ++i;
            continue;
        }
        Contact& cur = w.found[j];
        bool continues = i < prev.size() && prev[i].key == cur.key;
        if (!continues) {
            w.calls.push_back({cur.trigger ? Call::Enter : Call::Collision, cur.key, cur.a, cur.b});
        } else if (cur.trigger && prev[i].trigger) {
            cur.announced = prev[i].announced;
            w.calls.push_back({prev[i].announced ? Call::Stay : Call::Enter, cur.key, cur.a, cur.b});
        } else if (cur.trigger != prev[i].trigger) {
            // isTrigger changed during the contact: end the old kind, begin the new one.
            if (prev[i].trigger && prev[i].announced) w.calls.push_back({Call::Exit, cur.key, cur.a, cur.b});
            w.calls.push_back({cur.trigger ? Call::Enter : Call::Collision, cur.key, cur.a, cur.b});
        }
        if (continues) ++i;
        ++j;
    }
    w.contacts.swap(w.found);

    // Handlers may switch colliders off (which ends their contacts at once) or add new ones (they join next step).
    for (size_t k = 0; k < w.calls.size(); ++k)
        Deliver(w, w.calls[k]);
    Time::deltaTime = frameDelta;
    Time::inFixedStep = wasFixed;
}

int PhysicsWorld::ContactCount() const {
    return static_cast<int>(parts_->contacts.size());
}

bool PhysicsWorld::InContact(const Collider& a, const Collider& b) const {
    if (a.world_ != this || b.world_ != this) return false;
    return FindContact(*parts_, Key(a.id_, b.id_)) != nullptr;
}

int PhysicsWorld::ColliderCount() const {
    return static_cast<int>(parts_->size());
}

void PhysicsWorld::Add(Collider& c) {
    World& w = *parts_;
    c.world_ = this;
    c.id_ = w.nextId++;
    c.slot_ = static_cast<std::uint32_t>(w.size());
    w.colliders.push_back(&c);
    w.objects.push_back(c.object());
    w.ids.push_back(c.id_);
    w.traits.push_back(0);
    w.loX.push_back(0);
    w.hiX.push_back(0);
    w.loY.push_back(0);
    w.hiY.push_back(0);
    Changed(c);
    w.kinds.push_back(0);  // placed at the next step
    w.minX.push_back(0);
    w.maxX.push_back(0);
    w.minY.push_back(0);
    w.maxY.push_back(0);
    w.byMinX.push_back(static_cast<std::uint32_t>(w.size() - 1));
}

void PhysicsWorld::Changed(Collider& c) {
    World& w = *parts_;
    const std::size_t k = c.slot_;
    if (w.traits[k] & kRound) --w.rounds;
    const bool wasBody = (w.traits[k] & kBody) != 0;
    w.traits[k] =
        (c.body_ ? kBody : 0) | (c.isTrigger_ ? kTrigger : 0) | (c.shape_ == Collider::Shape::Circle ? kRound : 0);
    if (w.traits[k] & kRound) ++w.rounds;
    if (const bool body = (w.traits[k] & kBody) != 0; body != wasBody) {
        const auto slot = static_cast<std::uint32_t>(k);
        const auto at = std::lower_bound(w.bodySlots.begin(), w.bodySlots.end(), slot);
        if (body)
            w.bodySlots.insert(at, slot);
        else
            w.bodySlots.erase(at);
    }
    // In order, so a box moved by adding is the one the general walk works out (adding keeps order).
    const double ax = c.offset_.x - c.size_.x * 0.5, bx = c.offset_.x + c.size_.x * 0.5;
    const double ay = c.offset_.y - c.size_.y * 0.5, by = c.offset_.y + c.size_.y * 0.5;
    w.loX[k] = std::min(ax, bx);
    w.hiX[k] = std::max(ax, bx);
    w.loY[k] = std::min(ay, by);
    w.hiY[k] = std::max(ay, by);
}

void PhysicsWorld::Remove(Collider& c, bool notify) {
    c.world_ = nullptr;
    World& w = *parts_;
    if (c.slot_ < w.size() && w.colliders[c.slot_] == &c) {
        const auto k = static_cast<std::ptrdiff_t>(c.slot_);
        if (w.traits[c.slot_] & kRound) --w.rounds;
        auto drop = [k](auto& v) { v.erase(v.begin() + k); };
        drop(w.colliders);
        drop(w.objects);
        drop(w.ids);
        drop(w.traits);
        drop(w.loX);
        drop(w.hiX);
        drop(w.loY);
        drop(w.hiY);
        drop(w.kinds);
        drop(w.minX);
        drop(w.maxX);
        drop(w.minY);
        drop(w.maxY);
        // The sweep's order loses the slot and renumbers the ones after it.
        const auto slot = static_cast<std::uint32_t>(k);
        for (auto* order : {&w.byMinX, &w.bodySlots}) {
            std::erase(*order, slot);
            for (std::uint32_t& x : *order)
                if (x > slot) --x;
        }
        for (std::size_t i = c.slot_; i < w.size(); ++i)
            w.colliders[i]->slot_ = static_cast<std::uint32_t>(i);
    }

    // Rare: only when it leaves while touching.
    if (w.owed.size() <= w.removing) w.owed.resize(w.removing + 1);
    std::vector<Collider*>& owed = w.owed[w.removing];
    owed.clear();
    std::erase_if(w.contacts, [&](const Contact& k) {
        if (k.a != &c && k.b != &c) return false;
        if (k.trigger && k.announced) owed.push_back(k.a == &c ? k.b : k.a);
        return true;
    });
    if (!notify) return;
    ++w.removing;
    for (std::size_t i = 0; i < w.owed[w.removing - 1].size(); ++i) {
        Collider* other = w.owed[w.removing - 1][i];
        if (Live(other)) CallAll(other->object(), &Component::OnTriggerExit, kTriggerExitHook, c);
    }
    --w.removing;
}

}  // namespace qb
