#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/capabilities.h"
#include "platform/engine/component.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector.h"
#include "platform/engine/time.h"

namespace vorra::engine {

// How the particles of one burst start and age. Ranges are drawn uniformly per particle.
struct BurstSettings {
    // Start positions spread over an ellipse of these radii around the emitter (world units).
    Vector2 spread{0, 0};
    // Launch speed (world units per second) in a direction within `angleRange` degrees around
    // `direction` degrees (0 = right, 90 = up); 360 sprays every way.
    float speedMin = 2;
    float speedMax = 5;
    float direction = 90;
    float angleRange = 360;
    // Acceleration (world units per second squared, y up) and the share of speed kept after
    // one second (1 = no drag).
    Vector2 gravity{0, -6};
    float drag = 0.6f;
    float lifetimeMin = 0.8f;
    float lifetimeMax = 1.4f;
    // Each particle takes one of these colours; none gives white.
    std::vector<Color> colors;
    // Diameter in world units at the start and, as a factor of it, at the end of life.
    float sizeMin = 0.08f;
    float sizeMax = 0.16f;
    float endSizeFactor = 0.4f;
    // The last share of a particle's life over which it fades out.
    float fadeShare = 0.4f;
};

// Sprays short-lived dots, for fireworks and sparkles: Burst adds particles that fly, fall,
// shrink and fade, drawn as small smooth ellipses at the emitter's depth. Particles live in
// world space, so a burst stays where it began when the emitter moves. While any particle is
// alive the emitter holds the high frame rate; with none it costs one check a frame. The
// random stream is the emitter's own: the same seed and bursts give the same particles.
class ParticleEmitter final : public Component, public Drawable {
  public:
    struct Particle {
        Vector2 position;
        Vector2 velocity;
        Color color;
        float size = 0;
        float age = 0;
        float lifetime = 1;
        // How it moves and ages, from its burst's settings.
        Vector2 gravity;
        float drag = 1;
        float endSizeFactor = 1;
        float fadeShare = 0;
    };

    // Runs on real time instead of game time (particles that move while the game is paused).
    bool unscaledTime = false;
    // The cap on live particles; a burst beyond it adds only what fits.
    int maxParticles = 2000;

    void Burst(int count, const BurstSettings& settings = {});
    void Seed(uint64_t seed) { random_ = seed; }
    // Ends every particle at once.
    void Clear();

    const std::vector<Particle>& particles() const { return particles_; }
    bool IsAlive() const { return !particles_.empty(); }

    void Update() override;
    void OnDisable() override;

    float DrawDepth() const override;
    bool IsVisible() const override { return !particles_.empty(); }
    void AppendDrawItems(DrawList& list, const Camera& camera) const override;
    // Under a canvas, whose world space is the screen's pixels: the particles as they are,
    // faded by `alpha` (the canvas groups' opacity).
    void AppendScreenDrawItems(DrawList& list, float alpha) const;

  private:
    float Uniform(float low, float high);
    void Advance(float seconds);

    std::vector<Particle> particles_;
    std::optional<HighFrameRateRequest> highRate_;
    uint64_t random_ = 0x853c49e6748fea9bULL;
};

}  // namespace vorra::engine
