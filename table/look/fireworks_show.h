#pragma once

#include <cstdint>
#include <random>

#include "platform/engine/component.h"
#include "platform/engine/math/vector.h"
#include "platform/engine/routine.h"

namespace vorra::engine {
class ParticleEmitter;
}  // namespace vorra::engine

namespace vorra::table::look {

// Sets off rockets over the table for a few seconds each time its object is activated. The
// positions and colours come from its own generator, so the game's shared random numbers (on
// which the deal depends) are never touched.
class FireworksShow final : public vorra::engine::Component {
  public:
    vorra::engine::ParticleEmitter* emitter = nullptr;
    // The screen (its world space under the canvas), read at each launch; origin bottom-left.
    vorra::engine::Vector2 view;
    int rockets = 11;
    float interval = 0.32f;
    uint64_t seed = 0x5eedf17ef0c5ULL;

    void OnEnable() override;

  private:
    vorra::engine::Routine Show();
    void Launch();
    float Uniform(float low, float high);

    std::mt19937_64 random_;
    uint64_t shows_ = 0;
};

}  // namespace vorra::table::look
