#pragma once

#include "base/Math.h"
#include "scene/Component.h"

namespace qb {
class SceneObject;
}

namespace quobble {

// A thrown paper: flies from where it was made to its target house in one second, following the house while it
// moves, and is gone when it hits a house or when its target is gone.
class Newspaper : public qb::Component {
    QB_COMPONENT(Newspaper)
public:
    static void Describe(qb::Schema<Newspaper>& s);
    Newspaper() = default;
    // A paper in flight is linked through itself, so a copy would share its place in the list.
    Newspaper(const Newspaper&) = delete;
    ~Newspaper() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnCollisionEnter(qb::Collider& other) override;

    void SetTarget(qb::SceneObject* home);
    // Papers aimed at an object that is being destroyed lose their target (and so fall out of the air).
    static void ForgetTarget(const qb::SceneObject* home);

    qb::SceneObject* target = nullptr;
    float time = 0;

    // A paper reaches its house this long after the throw (its time is the interpolation factor).
    static constexpr float kFlightSeconds = 1;
    qb::Vec2 startPos;

private:
    // The papers in flight, linked through themselves so a throw allocates nothing more than the paper.
    static inline Newspaper* flying_ = nullptr;
    Newspaper* next_ = nullptr;
    bool linked_ = false;
    void Link();
    void Unlink();
};

}  // namespace quobble
