#include "render/ParticleEffect.h"

#include "render/SpriteField.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/PortableMath.h"
#include "base/Random.h"
#include "render/DrawList.h"
#include "scene/SceneObject.h"
#include "time/Time.h"

namespace qb {

void ParticleEffect::Describe(Schema<ParticleEffect>& s) {
    s.Field("sprite", &ParticleEffect::sprite)
        .Field("rate", &ParticleEffect::rate)
        .Field("lifetime", &ParticleEffect::lifetime)
        .Field("speed", &ParticleEffect::speed)
        .Field("spread", &ParticleEffect::spread)
        .Field("startSize", &ParticleEffect::startSize)
        .Field("endSize", &ParticleEffect::endSize)
        .Field("playOnAwake", &ParticleEffect::playOnAwake)
        .Field("maxParticles", &ParticleEffect::maxParticles)
        .Message("Play", &ParticleEffect::Play)
        .Message("Stop", &ParticleEffect::Stop);
}

// Calling it while already emitting keeps the owed fraction; a start after Stop begins from zero.
// A negative maxParticles counts as zero, since the cast would turn it into a huge size.
void ParticleEffect::Play() {
    // Room for the most it may hold, so playing never allocates after the first time.
    particles_.reserve(static_cast<std::size_t>(std::max(maxParticles, 0)));
    if (!emitting_) pending_ = 0;
    emitting_ = true;
}

void ParticleEffect::Stop() {
    emitting_ = false;
}

void ParticleEffect::Clear() {
    particles_.clear();
    pending_ = 0;
}

void ParticleEffect::OnEnable() {
    if (playOnAwake) Play();
}

// Particles left behind by an inactive emitter would hang frozen in the world.
void ParticleEffect::OnDisable() {
    emitting_ = false;
    Clear();
}

void ParticleEffect::Update() {
    const float dt = Time::deltaTime;
    const float life = std::max(lifetime, 1e-4f);
    for (Particle& p : particles_)
        p.age += dt;
    std::erase_if(particles_, [life](const Particle& p) { return p.age >= life; });
    for (Particle& p : particles_) {
        p.position = p.position + p.velocity * dt;
        float u = p.age / life;
        p.size = startSize + (endSize - startSize) * u;
        p.alpha = 1 - u;
    }

    if (!emitting_) return;
    pending_ += std::max(rate, 0.0f) * dt;
    Vec2 origin = object()->WorldPosition().xy();
    while (pending_ >= 1 && static_cast<int>(particles_.size()) < maxParticles) {
        pending_ -= 1;
        Vec2 v = speed;
        if (spread > 0) {
            float a = Random::Range(-spread, spread) * std::numbers::pi_v<float> / 180.0f;
            double c = 0, s = 0;
            SinCos(a, s, c);
            const float cs = static_cast<float>(c), sn = static_cast<float>(s);
            v = {speed.x * cs - speed.y * sn, speed.x * sn + speed.y * cs};
        }
        particles_.push_back({origin, v, 0, startSize, 1});
    }
    pending_ = std::min(pending_, 1.0f);  // a full emitter does not save up a burst
}

void ParticleEffect::Draw(DrawList& list, const DrawPlace& at) const {
    for (const auto& particle : particles_) {
        Vec2 centre = at.rootToPixels.Apply(particle.position);
        float k = at.rootToPixels.Scale().y;
        list.Add(SpriteItem{
            sprite, centre, {particle.size * k, particle.size * k}, 0, Color{1, 1, 1, particle.alpha * at.alpha}});
    }
}

QB_REGISTER(ParticleEffect);

}  // namespace qb
