#pragma once

#include <string>
#include <vector>

#include "base/Math.h"
#include "render/Drawable.h"
#include "render/SpriteId.h"

namespace qb {

// A simple emitter of sprite particles. Particles live in world space from the moment they leave the object,
// so a moving emitter leaves a trail; each grows or shrinks from startSize to endSize and fades out over its
// lifetime. Simulated in Update with scaled time; the renderer draws particles().
class ParticleEffect : public Drawable {
    QB_COMPONENT(ParticleEffect)
public:
    struct Particle {
        Vec2 position;  // world
        Vec2 velocity;  // world units per second
        float age = 0;
        float size = 1;   // world units
        float alpha = 1;  // 1 at birth, 0 at the end of its life
    };

    static void Describe(Schema<ParticleEffect>& s);

    void Play();  // starts emitting
    void Stop();  // stops emitting; living particles fade out as usual
    void Clear();
    // Emitting, or particles still alive.
    bool IsPlaying() const { return emitting_ || !particles_.empty(); }
    bool IsEmitting() const { return emitting_; }
    const std::vector<Particle>& particles() const { return particles_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Each particle in its root's space, which is the world's.
    void Draw(DrawList& list, const DrawPlace& at) const override;

    SpriteId sprite;
    float rate = 10;     // particles per second
    float lifetime = 1;  // seconds
    Vec2 speed{0, 1};    // velocity of a particle when spread is 0
    float spread = 0;    // degrees a particle's direction may turn from speed, either way
    float startSize = 1;
    float endSize = 1;
    bool playOnAwake = false;  // emit whenever the object becomes active
    int maxParticles = 200;

private:
    std::vector<Particle> particles_;
    float pending_ = 0;  // fraction of a particle owed by the rate
    bool emitting_ = false;
};

}  // namespace qb
