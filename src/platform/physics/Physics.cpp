#include "physics/Physics.h"

#include <algorithm>
#include <limits>

#include "physics/Collider.h"
#include "scene/SceneObject.h"
#include "time/Time.h"

namespace qb {

namespace {

struct Proxy {
    Collider* collider;
    SceneObject* object;  // held here too, so the step's loads do not wait on one another
    std::uint32_t id;
    Collider::WorldShape shape;
    double minX = 0, maxX = 0;
    bool live = false;  // takes part in this step
    bool body = false;
    bool trigger = false;
};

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

// All buffers keep their capacity between steps: a steady step allocates nothing.
struct World {
    std::vector<Proxy> proxies;  // sorted by minX as of the last sweep
    std::vector<Contact> contacts;
    std::vector<Contact> found;
    std::vector<PendingCall> calls;
    std::uint32_t nextId = 1;
};

World& TheWorld() {
    static World w;
    return w;
}

std::uint64_t Key(std::uint32_t a, std::uint32_t b) {
    return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
}

bool Live(const Collider* c) {
    return c->inWorld() && c->object() && !c->object()->IsDestroyed();
}

void CallAll(SceneObject* o, void (Component::*hook)(Collider&), Collider& other) {
    // Index loop: a handler may add components.
    for (size_t i = 0; i < o->components().size(); ++i)
        (o->components()[i].get()->*hook)(other);
}

Contact* FindContact(World& w, std::uint64_t key) {
    auto it = std::lower_bound(w.contacts.begin(), w.contacts.end(), key,
                               [](const Contact& c, std::uint64_t k) { return c.key < k; });
    return it != w.contacts.end() && it->key == key ? &*it : nullptr;
}

void Deliver(World& w, const PendingCall& p) {
    if (p.call == Call::Exit) {
        if (Live(p.a)) CallAll(p.a->object(), &Component::OnTriggerExit, *p.b);
        if (Live(p.b)) CallAll(p.b->object(), &Component::OnTriggerExit, *p.a);
        return;
    }
    if (!Live(p.a) || !Live(p.b)) return;
    void (Component::*hook)(Collider&) = p.call == Call::Enter  ? &Component::OnTriggerEnter
                                         : p.call == Call::Stay ? &Component::OnTriggerStay
                                                                : &Component::OnCollisionEnter;
    if (p.call == Call::Enter)
        if (Contact* c = FindContact(w, p.key)) c->announced = true;
    CallAll(p.a->object(), hook, *p.b);
    if (Live(p.a) && Live(p.b)) CallAll(p.b->object(), hook, *p.a);
}

}  // namespace

void Physics::Step(Scene& scene) {
    World& w = TheWorld();
    const bool wasFixed = Time::inFixedStep;
    const float frameDelta = Time::deltaTime;
    Time::inFixedStep = true;
    Time::deltaTime = Time::fixedDeltaTime;

    double widest = 0;
    size_t bodies = 0;
    for (Proxy& p : w.proxies) {
        SceneObject* o = p.object;
        p.live = !o->IsDestroyed() && o->scene() == &scene;
        if (!p.live) continue;
        p.shape = p.collider->WorldOf(*o);
        p.minX = p.shape.min.x;
        p.maxX = p.shape.max.x;
        p.body = p.collider->body;
        p.trigger = p.collider->isTrigger;
        widest = std::max(widest, p.maxX - p.minX);
        if (p.body) ++bodies;
    }

    w.found.clear();
    auto test = [&w](const Proxy& a, const Proxy& b) {
        if (!b.live || a.object == b.object || !Collider::Overlap(a.shape, b.shape)) return;
        bool aFirst = a.id < b.id;
        w.found.push_back({Key(a.id, b.id), aFirst ? a.collider : b.collider, aFirst ? b.collider : a.collider,
                           a.trigger || b.trigger, false});
    };
    const size_t n = w.proxies.size();
    if (bodies * 16 <= n) {
        // A few bodies among much scenery (the road: one player): testing each body against everything is
        // cheaper than keeping the proxies sorted. Two bodies meet once, from the earlier one.
        for (size_t i = 0; i < n; ++i) {
            const Proxy& a = w.proxies[i];
            if (!a.live || !a.body) continue;
            for (size_t j = 0; j < n; ++j)
                if (j != i && (!w.proxies[j].body || j > i)) test(a, w.proxies[j]);
        }
    } else {
        // Insertion sort: objects move little between steps, so the order is nearly right already.
        for (size_t i = 1; i < n; ++i) {
            if (!(w.proxies[i].minX < w.proxies[i - 1].minX)) continue;
            Proxy x = w.proxies[i];
            size_t j = i;
            for (; j > 0 && x.minX < w.proxies[j - 1].minX; --j)
                w.proxies[j] = w.proxies[j - 1];
            w.proxies[j] = x;
        }
        // Only bodies sweep: forward over everything that starts before they end, backward over the others that
        // may still reach them. Each pair is met once, and scenery costs nothing.
        for (size_t i = 0; i < n; ++i) {
            const Proxy& a = w.proxies[i];
            if (!a.live || !a.body) continue;
            for (size_t j = i + 1; j < n && w.proxies[j].minX < a.maxX; ++j)
                test(a, w.proxies[j]);
            for (size_t j = i; j-- > 0 && w.proxies[j].minX > a.minX - widest;)
                if (!w.proxies[j].body && w.proxies[j].maxX > a.minX) test(a, w.proxies[j]);
        }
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

void Physics::Reset() {
    World& w = TheWorld();
    for (Proxy& p : w.proxies)
        p.collider->registered_ = false;
    w.proxies.clear();
    w.contacts.clear();
    w.found.clear();
    w.calls.clear();
}

int Physics::ContactCount() {
    return static_cast<int>(TheWorld().contacts.size());
}

bool Physics::InContact(const Collider& a, const Collider& b) {
    if (!a.registered_ || !b.registered_) return false;
    return FindContact(TheWorld(), Key(a.id_, b.id_)) != nullptr;
}

int Physics::ColliderCount() {
    return static_cast<int>(TheWorld().proxies.size());
}

void Physics::Add(Collider& c) {
    if (c.registered_ || !c.object()) return;
    World& w = TheWorld();
    c.registered_ = true;
    c.id_ = w.nextId++;
    Proxy p{&c, c.object(), c.id_, {}};
    p.minX = p.maxX = std::numeric_limits<double>::max();  // sorted into place at the next step
    w.proxies.push_back(p);
}

void Physics::Remove(Collider& c, bool notify) {
    if (!c.registered_) return;
    c.registered_ = false;
    World& w = TheWorld();
    auto it = std::find_if(w.proxies.begin(), w.proxies.end(), [&c](const Proxy& p) { return p.collider == &c; });
    if (it != w.proxies.end()) w.proxies.erase(it);

    std::vector<Collider*> owed;  // rare: only when it leaves while touching
    std::erase_if(w.contacts, [&](const Contact& k) {
        if (k.a != &c && k.b != &c) return false;
        if (k.trigger && k.announced) owed.push_back(k.a == &c ? k.b : k.a);
        return true;
    });
    if (!notify) return;
    for (Collider* other : owed)
        if (Live(other)) CallAll(other->object(), &Component::OnTriggerExit, c);
}

}  // namespace qb
