#pragma once

#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace kiv::engine {

// Delayed calls on a component.
class ComponentExtensions {
  public:
    // Runs `action` once after `delaySeconds` of game time, as a routine of `component` (so it
    // ends with the component); the handle stops it.
    static ::vorra::engine::RoutineHandle ExecuteDelayed(::vorra::engine::Component& component,
                                                         std::function<void()> action,
                                                         float delaySeconds);

  private:
    static ::vorra::engine::Routine RunWithDelay(std::function<void()> action, float delaySeconds);
};

}  // namespace kiv::engine
