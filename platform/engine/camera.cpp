/*
 * Converts between screen pixels and world units around the camera's position, which maps to the
 * middle of the screen. Both directions share PixelsPerUnit, and the camera is registered with its
 * engine only between OnEnable and OnDisable.
 */
#include "platform/engine/backend.h"
#include "platform/engine/camera.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace vorra::engine {

Camera* Camera::main() {
    Engine* engine = Engine::CurrentOrNull();
    return engine != nullptr ? engine->mainCamera() : nullptr;
}

int Camera::pixelWidth() const {
    return engine().backend().screenWidth();
}
int Camera::pixelHeight() const {
    return engine().backend().screenHeight();
}

float Camera::aspect() const {
    const int height = pixelHeight();
    return height > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(height) : 1.0f;
}

float Camera::PixelsPerUnit() const {
    return orthographicSize > 0 ? static_cast<float>(pixelHeight()) / (2 * orthographicSize) : 0;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector3 eye = transform().position();
    const float perUnit = PixelsPerUnit();
    // A screen without height or a size of 0 or less gives no scale; returning the camera's own x
    // and y avoids dividing by zero.
    if (perUnit == 0) {
        return {eye.x, eye.y, eye.z + screen.z};
    }
    // With size 5 on a 1600 x 1000 screen a unit is 100 pixels, so x = 900 lies (900 - 800) / 100
    // = 1 unit right of the camera.
    return {eye.x + (screen.x - static_cast<float>(pixelWidth()) / 2) / perUnit,
            eye.y + (screen.y - static_cast<float>(pixelHeight()) / 2) / perUnit, eye.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 eye = transform().position();
    const float perUnit = PixelsPerUnit();
    return {(world.x - eye.x) * perUnit + static_cast<float>(pixelWidth()) / 2,
            (world.y - eye.y) * perUnit + static_cast<float>(pixelHeight()) / 2, world.z - eye.z};
}

void Camera::OnEnable() {
    engine().RegisterCamera(*this);
}
void Camera::OnDisable() {
    engine().UnregisterCamera(*this);
}

}  // namespace vorra::engine
