/*
 * Wraps the callback and its delay in the platform's DelayedCall routine, which StartCoroutine
 * then runs on the component; the callback is moved at each step here, not copied.
 */
#include "lib/engine/component_extensions.h"

namespace kiv::engine {

::vorra::engine::RoutineHandle ComponentExtensions::ExecuteDelayed(
    ::vorra::engine::Component& component, std::function<void()> action, float delaySeconds) {
    return component.StartCoroutine(RunWithDelay(std::move(action), delaySeconds));
}

::vorra::engine::Routine ComponentExtensions::RunWithDelay(std::function<void()> action,
                                                           float delaySeconds) {
    return ::vorra::engine::DelayedCall(delaySeconds, std::move(action));
}

}  // namespace kiv::engine
