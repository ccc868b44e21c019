#pragma once

#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/math/vector.h"
#include "screens/dialogs/boolean_state_machine.h"

namespace kiv::engine {

// Grows its object from nothing to full size and shrinks it back, for the pop-up panels. Code
// calls Maximize and Minimize; the scene (or an animation) may instead flip `maximize`, and a
// change of the flag is seen on the next frame and starts the matching animation once. On its
// first frame the object keeps the scale the scene gave it. One scaling runs at a time: a new
// one stops the running one where it is and starts from there, over its full duration; one to
// the scale the object already has only stops the running one.
class TransformScaler final : public ::vorra::engine::Component {
  public:
    float maximizeDuation = 0.33f;
    float minimizeDuation = 0.33f;
    bool maximize = false;

    // To (1, 1, z) over maximizeDuation, z being the current z scale.
    void Maximize();
    // To (0, 0, z) over minimizeDuation.
    void Minimize();
    void ScaleTo(::vorra::engine::Vector3 scale, float duration);

    // Whether a scaling runs at the moment.
    bool IsScaling() const { return scaling_.IsRunning(); }
    const std::optional<BooleanStateMachine>& state() const { return _state; }

    void Update() override;

  private:
    ::vorra::engine::Routine Scale(::vorra::engine::Vector3 target, float duration);

    std::optional<BooleanStateMachine> _state;
    ::vorra::engine::RoutineHandle scaling_;
};

}  // namespace kiv::engine
