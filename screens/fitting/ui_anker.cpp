/*
 * Converts the widget's pixel position through the assigned camera, or the main one if none is
 * assigned; with no camera at all the object stays where it is.
 */
#include "screens/fitting/ui_anker.h"

namespace vorra {

void UIAnker::LateUpdate() {
    if (!masterElement) {
        return;
    }
    const engine::Camera* cam = camera ? camera.get() : engine::Camera::main();
    if (cam == nullptr) {
        return;
    }
    const engine::Vector3 world = cam->ScreenToWorldPoint(masterElement->position());
    engine::Transform& own = transform();
    own.SetPosition({world.x, world.y, own.position().z});
}

}  // namespace vorra
