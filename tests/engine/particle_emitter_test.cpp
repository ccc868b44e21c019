/*
 * Checks the life of particles from burst to last fade: where they start, how they age, how they
 * are drawn and when they let go of the high frame rate. Each emitter with live particles holds
 * one request in a counter shared by the engine, so the tests read that counter to see whether
 * emitters clean up after themselves. The fixture supplies a camera, and time moves only when a
 * test runs frames or seconds on the harness. Tests that measure exact values set the minimum and
 * maximum alike to take chance out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/draw_list.h"
#include "platform/engine/engine.h"
#include "platform/engine/headless/recording_renderer.h"
#include "platform/engine/particle_emitter.h"
#include "platform/engine/testing/harness.h"

namespace {

using namespace vorra::engine;
using vorra::engine::testing::Harness;

// Lifetimes between 0.4 and 0.8 seconds set the times used below: after 0.3 seconds every such
// particle is alive, after 0.9 none is. The settings not named here keep their defaults.
BurstSettings Fireworks() {
    BurstSettings settings;
    settings.spread = {0.5f, 0.25f};
    settings.lifetimeMin = 0.4f;
    settings.lifetimeMax = 0.8f;
    settings.colors = {Color::Rgb(255, 200, 60), Color::Rgb(255, 80, 80)};
    return settings;
}

class ParticleEmitterTest : public ::testing::Test {
  protected:
    ParticleEmitterTest() {
        GameObject& camera = harness.engine().CreateObject("camera");
        camera.transform().SetLocalPosition({0, 0, -10});
        camera.AddComponent<Camera>().orthographicSize = 5;
        harness.Frames(1);
    }
    // The default position is away from the origin, so a burst that ignored where its emitter
    // stands would fail the spread check.
    ParticleEmitter& Emitter(const char* name, Vector3 at = {1, 2, 0}) {
        GameObject& object = harness.engine().CreateObject(name);
        object.transform().SetPosition(at);
        return object.AddComponent<ParticleEmitter>();
    }
    // Counts the requests of the whole engine, not of one emitter.
    int Requests() { return harness.engine().time().highFrameRateRequests; }

    Harness harness;
};

TEST_F(ParticleEmitterTest, ABurstEndsAndReleasesTheFrameRate) {
    ParticleEmitter& emitter = Emitter("fireworks");
    EXPECT_FALSE(emitter.IsVisible());
    emitter.Burst(60, Fireworks());
    emitter.Burst(40, Fireworks());
    EXPECT_EQ(emitter.particles().size(), 100u);
    EXPECT_EQ(Requests(), 1);  // one request however many bursts
    for (const auto& p : emitter.particles()) {
        // Inside the spread ellipse around the emitter.
        const float u = (p.position.x - 1) / 0.5f;
        const float v = (p.position.y - 2) / 0.25f;
        // Offsets are divided by the spread, which turns the ellipse into a unit circle. A
        // particle at (1.3, 2.1) gives u = 0.6 and v = 0.4, so 0.36 + 0.16 = 0.52, well inside.
        // The small extra allows for rounding at the rim.
        EXPECT_LE(u * u + v * v, 1.0f + 1e-4f);
        EXPECT_GE(p.lifetime, 0.4f);
        EXPECT_LE(p.lifetime, 0.8f);
    }
    // Shorter than the shortest lifetime, so the burst is still complete.
    harness.Seconds(0.3);
    EXPECT_TRUE(emitter.IsVisible());
    EXPECT_EQ(Requests(), 1);
    // The world pass draws the live particles as dots.
    const auto& quads = harness.backend().recorder().quads();
    EXPECT_EQ(quads.size(), emitter.particles().size());
    for (const ScreenQuad& quad : quads) {
        EXPECT_EQ(quad.shape, SpriteShape::Ellipse);
    }
    // Brings the total to 0.9 seconds, past the longest lifetime of 0.8.
    harness.Seconds(0.6);
    EXPECT_TRUE(emitter.particles().empty());
    EXPECT_FALSE(emitter.IsVisible());
    EXPECT_EQ(Requests(), 0);
}

TEST_F(ParticleEmitterTest, TheSameSeedGivesTheSameParticles) {
    ParticleEmitter& a = Emitter("a");
    ParticleEmitter& b = Emitter("b");
    ParticleEmitter& c = Emitter("c");
    // All three emitters stand at the same place, so world positions can be compared directly and
    // a difference can come only from the seed.
    a.Seed(42);
    b.Seed(42);
    c.Seed(43);
    for (ParticleEmitter* emitter : {&a, &b, &c}) {
        emitter->Burst(30, Fireworks());
    }
    // Lets the particles move first, so the comparison covers their motion as well as their
    // starting values.
    harness.Frames(10);
    ASSERT_EQ(a.particles().size(), b.particles().size());
    bool differs = false;
    for (size_t i = 0; i < a.particles().size(); ++i) {
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
        EXPECT_EQ(a.particles()[i].color, b.particles()[i].color);
        // One differing position is enough, as single particles of two seeds could agree by
        // chance.
        differs = differs || !(a.particles()[i].position == c.particles()[i].position);
    }
    EXPECT_TRUE(differs);
}

TEST_F(ParticleEmitterTest, ParticlesFallAndFadeAsTheyAge) {
    ParticleEmitter& emitter = Emitter("sparks", {0, 0, 0});
    BurstSettings still;
    // With no starting speed the particle does not shoot off in a random direction, and its height
    // shows the pull of gravity.
    still.speedMin = still.speedMax = 0;
    still.gravity = {0, -10};
    still.drag = 1;
    still.lifetimeMin = still.lifetimeMax = 1;
    still.fadeShare = 0.5f;
    still.sizeMin = still.sizeMax = 0.2f;
    still.endSizeFactor = 0.5f;
    emitter.Burst(1, still);
    const Camera& camera = *harness.engine().mainCamera();
    DrawList list;
    // Clears the shared list before each use, as dots from an earlier call would otherwise be
    // counted again.
    const auto drawn = [&] {
        list.Clear(Color::black());
        emitter.AppendDrawItems(list, camera);
        return list;
    };
    harness.Seconds(0.25);
    const float y = emitter.particles().at(0).position.y;
    // About half g t squared.
    EXPECT_NEAR(y, -0.5f * 10 * 0.25f * 0.25f, 0.05f);
    EXPECT_EQ(drawn().quadCount(), 1);
    harness.Seconds(0.5);
    EXPECT_LT(emitter.particles().at(0).position.y, y);
    EXPECT_EQ(drawn().quadCount(), 1);
    // The total is now 1.25 seconds against a lifetime of 1, so the particle has gone, and the
    // frame rate request with it.
    harness.Seconds(0.5);
    EXPECT_EQ(drawn().quadCount(), 0);
    EXPECT_EQ(Requests(), 0);
}

TEST_F(ParticleEmitterTest, DrawsOneSmoothDotPerParticleThatShrinksAndFades) {
    ParticleEmitter& emitter = Emitter("dots", {0, 0, 0});
    BurstSettings settings;
    settings.lifetimeMin = settings.lifetimeMax = 1;
    settings.sizeMin = settings.sizeMax = 0.2f;
    settings.endSizeFactor = 0.5f;
    settings.fadeShare = 0.5f;
    emitter.Burst(5, settings);

    // A recording renderer sees what the window would draw.
    struct Seen {
        float radius;
        float alpha;
    };
    const auto look = [&] {
        DrawList list;
        list.Clear(Color::black());
        emitter.AppendDrawItems(list, *harness.engine().mainCamera());
        RecordingRenderer recorder;
        list.DrawTo(recorder);
        EXPECT_EQ(recorder.quads().size(), 5u);
        // The five particles share one age, size and lifetime, so the first speaks for the others.
        const ScreenQuad& quad = recorder.quads().at(0);
        EXPECT_EQ(quad.shape, SpriteShape::Ellipse);
        // Opposite corners give the width of the dot, and half of it is the radius in pixels.
        return Seen{(quad.corners[2].x - quad.corners[0].x) / 2, quad.color.a};
    };
    const float pixelsPerUnit = harness.engine().mainCamera()->PixelsPerUnit();
    const Seen young = look();
    // A size of 0.2 is a diameter in world units, so the radius is 0.1 units times the camera's
    // scale.
    EXPECT_NEAR(young.radius, 0.1f * pixelsPerUnit, 0.01f * pixelsPerUnit);
    EXPECT_FLOAT_EQ(young.alpha, 1);
    harness.Seconds(0.75);
    const Seen old = look();
    // At 0.75 of its life a dot shrinking evenly from 1 to 0.5 is at 0.625 of its size, under the
    // limit of 0.7.
    EXPECT_LT(old.radius, young.radius * 0.7f);
    // A fade share of 0.5 puts the fade in the second half of the life. Age 0.75 is halfway
    // through it, so alpha is near 0.5.
    EXPECT_NEAR(old.alpha, 0.5f, 0.1f);
}

TEST_F(ParticleEmitterTest, DisablingOrDestroyingTheEmitterEndsItsParticles) {
    ParticleEmitter& disabled = Emitter("disabled");
    disabled.Burst(10, Fireworks());
    ParticleEmitter& destroyed = Emitter("destroyed");
    destroyed.Burst(10, Fireworks());
    EXPECT_EQ(Requests(), 2);
    disabled.SetEnabled(false);
    EXPECT_TRUE(disabled.particles().empty());
    // Disabling takes effect without a frame and gives back one request. The other emitter keeps
    // its own until its object is destroyed at the end of the next frame.
    EXPECT_EQ(Requests(), 1);
    harness.engine().Destroy(destroyed.gameObject());
    harness.Frames(1);
    EXPECT_EQ(Requests(), 0);
}

TEST_F(ParticleEmitterTest, BurstsStopAtTheCap) {
    ParticleEmitter& emitter = Emitter("capped");
    emitter.maxParticles = 25;
    emitter.Burst(20, Fireworks());
    emitter.Burst(20, Fireworks());
    // The second burst is cut short, not refused: 20 are there, and 5 of the next 20 still fit.
    EXPECT_EQ(emitter.particles().size(), 25u);
    emitter.Clear();
    // Clear gives the request back at once, without waiting for a frame to notice that nothing is
    // left.
    EXPECT_EQ(Requests(), 0);
}

}  // namespace
