/*
 * Maps two opposite corners of a rectangle through the camera and spans a Rect between them,
 * dropping the mapped z.
 */
#include "lib/engine/rect_transform_extensions.h"

namespace kiv::engine {

::vorra::engine::Rect RectTransformExtensions::RectInWorldCoordinates(
    const ::vorra::engine::Transform& rectTransform, const ::vorra::engine::Camera& camera) {
    // Corner 0 is the bottom-left and corner 2 the top-right.
    const auto corners = rectTransform.GetWorldCorners();
    const ::vorra::engine::Vector3 bottomLeft = camera.ScreenToWorldPoint(corners[0]);
    const ::vorra::engine::Vector3 topRight = camera.ScreenToWorldPoint(corners[2]);
    return ::vorra::engine::Rect::MinMaxRect(bottomLeft.x, bottomLeft.y, topRight.x, topRight.y);
}

}  // namespace kiv::engine
