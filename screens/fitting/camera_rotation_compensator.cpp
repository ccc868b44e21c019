/*
 * Multiplies the rotation remembered at start by the main camera's current one; working from the
 * stored value each time keeps turns from adding up over the frames.
 */
#include "screens/fitting/camera_rotation_compensator.h"

#include "platform/engine/camera.h"
#include "platform/engine/transform.h"

namespace kiv::engine {

void CameraRotationCompensator::Start() {
    origRotation = transform().rotation();
}

void CameraRotationCompensator::LateUpdate() {
    const ::vorra::engine::Camera* camera = ::vorra::engine::Camera::main();
    if (camera == nullptr) {
        return;
    }
    transform().SetRotation(origRotation * camera->transform().rotation());
}

}  // namespace kiv::engine
