/*
 * Runs a coroutine on activation that launches one burst after another, with a random pause after
 * each. Positions, pauses and palettes are drawn in sequence from one generator, so adding or
 * reordering a draw changes the rest of the show. Sizes and speeds scale with the view's shorter
 * side.
 */
#include "table/look/fireworks_show.h"

#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/math/color.h"
#include "platform/engine/particle_emitter.h"
#include "platform/engine/transform.h"
#include "table/look/look_helpers.h"

namespace vorra::table::look {

using vorra::engine::Color;
using vorra::engine::Vector2;

void FireworksShow::OnEnable() {
    // Counted before seeding, so each activation gets a different seed, yet the same seed and show
    // number repeat the same draws.
    ++shows_;
    random_.seed(seed + shows_);
    if (emitter != nullptr)
        emitter->Seed(seed * 31 + shows_);
    StartCoroutine(Show());
}

vorra::engine::Routine FireworksShow::Show() {
    for (int i = 0; i < rockets; ++i) {
        Launch();
        // With the defaults a pause lasts 0.192 to 0.448 seconds, so 11 rockets take about 3.5
        // seconds on average.
        co_await vorra::engine::WaitForSeconds(interval * Uniform(0.6f, 1.4f));
    }
}

void FireworksShow::Launch() {
    if (emitter == nullptr)
        return;
    static const std::vector<std::vector<Color>> palettes = {
        {Color::Rgb(255, 214, 102), Color::Rgb(255, 244, 214)},
        {Color::Rgb(255, 104, 92), Color::Rgb(255, 190, 150)},
        {Color::Rgb(108, 184, 255), Color::Rgb(214, 236, 255)},
        {Color::Rgb(128, 232, 140), Color::Rgb(232, 255, 220)},
        {Color::Rgb(232, 150, 255), Color::Rgb(255, 222, 255)},
    };
    // Without a main camera the last view is kept.
    if (const vorra::engine::Camera* camera = engine().mainCamera()) {
        view = {static_cast<float>(camera->pixelWidth()),
                static_cast<float>(camera->pixelHeight())};
    }
    const Vector2 centre = view * 0.5f;
    const float unit = UnitOf(view);
    // Bursts keep off the sides and favour the upper half: in a view of 1000 by 800, x runs from
    // 120 to 880 and y from 360 to 656.
    const Vector2 at{centre.x + Uniform(-0.38f, 0.38f) * view.x,
                     centre.y + Uniform(-0.05f, 0.32f) * view.y};
    emitter->transform().SetPosition({at.x, at.y, 0});
    vorra::engine::BurstSettings burst;
    burst.spread = {4 * unit, 4 * unit};
    burst.speedMin = 60 * unit;
    burst.speedMax = 230 * unit;
    burst.gravity = {0, -160 * unit};
    burst.drag = 0.35f;
    burst.lifetimeMin = 0.9f;
    burst.lifetimeMax = 1.6f;
    burst.sizeMin = 5 * unit;
    burst.sizeMax = 10 * unit;
    burst.endSizeFactor = 0.3f;
    burst.fadeShare = 0.5f;
    burst.colors = palettes[static_cast<size_t>(random_() % palettes.size())];
    emitter->Burst(90, burst);
}

float FireworksShow::Uniform(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random_);
}

}  // namespace vorra::table::look
