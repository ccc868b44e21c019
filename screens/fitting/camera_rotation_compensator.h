#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math/quaternion.h"

namespace kiv::engine {

// Keeps its object's rotation fixed relative to the main camera: the rotation the object had
// when it started, followed by the camera's rotation, every frame.
class CameraRotationCompensator final : public ::vorra::engine::Component {
  public:
    ::vorra::engine::Quaternion origRotation;

    void Start() override;
    // After Update, so that a camera turned in the frame is already where it goes.
    void LateUpdate() override;
};

}  // namespace kiv::engine
