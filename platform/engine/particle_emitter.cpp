/*
 * Simulates and draws short-lived dots. Burst rolls each particle's start values and copies its
 * aging settings into it; Update hands the frame's time to Advance, which moves particles and
 * drops expired ones; both append methods turn the survivors into quads through one template. The
 * particle list and the high-rate request go together: Burst takes the request, and Clear drops
 * both.
 */
#include "platform/engine/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/camera.h"
#include "platform/engine/draw_list.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace vorra::engine {

float ParticleEmitter::Uniform(float low, float high) {
    // SplitMix64: the same numbers on every platform, unlike the standard distributions.
    random_ += 0x9e3779b97f4a7c15ULL;
    uint64_t z = random_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // The top 24 bits convert to float without rounding, so unit runs from 0 to just under 1.
    const float unit = static_cast<float>(z >> 40) / static_cast<float>(1u << 24);
    return low + (high - low) * unit;
}

void ParticleEmitter::Burst(int count, const BurstSettings& settings) {
    // Room is negative when maxParticles was lowered below the live count; the burst then ends
    // before any random number is drawn.
    const int room = maxParticles - static_cast<int>(particles_.size());
    count = std::min(count, room);
    if (count <= 0) {
        return;
    }
    const Vector3 origin = transform().position();
    const float degrees = std::numbers::pi_v<float> / 180;
    particles_.reserve(particles_.size() + static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The order of the Uniform calls is part of the result: changing it changes what a seed
        // produces. A particle uses seven draws, or six without colours.
        Particle p;
        // Uniform over the ellipse: the square root keeps the centre from crowding.
        const float radius = std::sqrt(Uniform(0, 1));
        const float around = Uniform(0, 2 * std::numbers::pi_v<float>);
        p.position = {origin.x + settings.spread.x * radius * std::cos(around),
                      origin.y + settings.spread.y * radius * std::sin(around)};
        // Half the range falls on each side: direction 90 with range 60 gives 60 to 120 degrees.
        const float angle =
            (settings.direction + Uniform(-0.5f, 0.5f) * settings.angleRange) * degrees;
        const float speed = Uniform(settings.speedMin, settings.speedMax);
        p.velocity = {speed * std::cos(angle), speed * std::sin(angle)};
        // The floor keeps lifetime above zero, since drawing divides age by it.
        p.lifetime = std::max(1e-3f, Uniform(settings.lifetimeMin, settings.lifetimeMax));
        p.size = Uniform(settings.sizeMin, settings.sizeMax);
        if (settings.colors.empty()) {
            p.color = Color::white();
        } else {
            // Truncation picks the colour: with three, a draw of 2.7 gives index 2. The min keeps
            // the index inside the list.
            const auto index = std::min(
                settings.colors.size() - 1,
                static_cast<size_t>(Uniform(0, static_cast<float>(settings.colors.size()))));
            p.color = settings.colors[index];
        }
        p.gravity = settings.gravity;
        // A negative base would turn the fractional power in Advance into NaN.
        p.drag = std::clamp(settings.drag, 0.0f, 1.0f);
        p.endSizeFactor = settings.endSizeFactor;
        p.fadeShare = std::clamp(settings.fadeShare, 0.0f, 1.0f);
        particles_.push_back(p);
    }
    if (!highRate_) {
        highRate_.emplace();
    }
}

void ParticleEmitter::Clear() {
    particles_.clear();
    highRate_.reset();
}

void ParticleEmitter::Update() {
    if (particles_.empty()) {
        return;
    }
    const TimeState& time = engine().time();
    Advance(unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
}

// Compacts in place: kept never passes i, so no unread particle is overwritten and survivors keep
// their order.
void ParticleEmitter::Advance(float seconds) {
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            continue;
        }
        // The power makes drag independent of frame length: at 0.25, two half-second steps each
        // halve the speed, the same as one full second. Position then uses the new velocity.
        p.velocity = p.velocity * std::pow(p.drag, seconds) + p.gravity * seconds;
        p.position += p.velocity * seconds;
        particles_[kept++] = p;
    }
    particles_.resize(kept);
    if (particles_.empty()) {
        Clear();
    }
}

void ParticleEmitter::OnDisable() {
    // A disabled emitter is not updated: its particles would stand still and hold the rate.
    Clear();
}

float ParticleEmitter::DrawDepth() const {
    return transform().position().z;
}

namespace {

// Each live particle as a smooth dot: `toScreen` places a world point on the screen, and a world
// unit is `pixelsPerUnit` pixels there.
template <typename ToScreen>
void AppendParticles(DrawList& list, const std::vector<ParticleEmitter::Particle>& particles,
                     ToScreen toScreen, float pixelsPerUnit, float alphaFactor) {
    for (const ParticleEmitter::Particle& p : particles) {
        const float life = p.age / p.lifetime;
        const float size = p.size * (1 + (p.endSizeFactor - 1) * life);
        const float fadeStart = 1 - p.fadeShare;
        float alpha = p.color.a * alphaFactor;
        // With a fade share of 0.4 the fade starts at life 0.6, and at 0.8 half the alpha is left.
        // A share of 0 never gets here, as life stays below 1.
        if (life > fadeStart) {
            alpha *= 1 - (life - fadeStart) / std::max(1e-6f, 1 - fadeStart);
        }
        const float radius = size * pixelsPerUnit / 2;
        if (alpha <= 0 || radius <= 0) {
            continue;
        }
        const Vector2 centre = toScreen(p.position);
        ScreenQuad quad;
        quad.corners = {centre + Vector2(-radius, -radius), centre + Vector2(-radius, radius),
                        centre + Vector2(radius, radius), centre + Vector2(radius, -radius)};
        quad.color = p.color;
        quad.color.a = alpha;
        quad.shape = SpriteShape::Ellipse;
        list.AddQuad(quad);
    }
}

}  // namespace

void ParticleEmitter::AppendDrawItems(DrawList& list, const Camera& camera) const {
    // Particles store no depth, so all of them take the emitter's current z.
    const float z = transform().position().z;
    AppendParticles(
        list, particles_,
        [&](Vector2 at) {
            return camera.WorldToScreenPoint({at.x, at.y, z}).xy();
        },
        camera.PixelsPerUnit(), 1.0f);
}

void ParticleEmitter::AppendScreenDrawItems(DrawList& list, float alpha) const {
    AppendParticles(
        list, particles_, [](Vector2 at) { return at; }, 1.0f, alpha);
}

}  // namespace vorra::engine
