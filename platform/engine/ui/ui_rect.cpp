/*
 * Derives a control's position and size from its stored offsets and pivot, and turns changes to
 * either back into offsets. The presets overwrite anchors and offsets together and return the rect
 * for chaining; Resolve applies the result to a given parent rectangle.
 */
#include "platform/engine/ui/ui_rect.h"

namespace vorra::engine {

Vector2 UIRect::anchoredPosition() const {
    const Vector2 size = sizeDelta();
    return {offsetMin.x + size.x * pivot.x, offsetMin.y + size.y * pivot.y};
}

void UIRect::SetAnchoredPosition(Vector2 position) {
    const Vector2 shift = position - anchoredPosition();
    offsetMin += shift;
    offsetMax += shift;
}

void UIRect::SetSizeDelta(Vector2 size) {
    // Read before the offsets change, since it is derived from them. The pivot stays put: -50..50
    // with pivot 0.5, set to size 200, becomes -100..100.
    const Vector2 position = anchoredPosition();
    offsetMin = {position.x - size.x * pivot.x, position.y - size.y * pivot.y};
    offsetMax = offsetMin + size;
}

UIRect& UIRect::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    offsetMin = {left, bottom};
    // Insets count inwards but offsets count right and up, hence the signs. The pivot is kept.
    offsetMax = {-right, -top};
    return *this;
}

UIRect& UIRect::Place(Vector2 anchor, Vector2 position, Vector2 size) {
    return Place(anchor, anchor, position, size);
}

UIRect& UIRect::Place(Vector2 anchor, Vector2 pivotPoint, Vector2 position, Vector2 size) {
    anchorMin = anchor;
    anchorMax = anchor;
    pivot = pivotPoint;
    offsetMin = {position.x - size.x * pivotPoint.x, position.y - size.y * pivotPoint.y};
    offsetMax = offsetMin + size;
    return *this;
}

UIRect& UIRect::StretchWidth(float anchorY, float height, float y, float left, float right) {
    anchorMin = {0, anchorY};
    anchorMax = {1, anchorY};
    // The pivot shares anchorY: at 1, with height 40 and y 0, the vertical offsets are -40 and 0,
    // so the strip hangs inside the parent's top edge.
    pivot = {0.5f, anchorY};
    offsetMin = {left, y - height * anchorY};
    offsetMax = {-right, y + height * (1 - anchorY)};
    return *this;
}

UIRect& UIRect::StretchHeight(float anchorX, float width, float x, float bottom, float top) {
    anchorMin = {anchorX, 0};
    anchorMax = {anchorX, 1};
    pivot = {anchorX, 0.5f};
    offsetMin = {x - width * anchorX, bottom};
    offsetMax = {x + width * (1 - anchorX), -top};
    return *this;
}

Rect UIRect::Resolve(const Rect& parent) const {
    const float xMin = parent.x + parent.width * anchorMin.x + offsetMin.x;
    const float yMin = parent.y + parent.height * anchorMin.y + offsetMin.y;
    const float xMax = parent.x + parent.width * anchorMax.x + offsetMax.x;
    const float yMax = parent.y + parent.height * anchorMax.y + offsetMax.y;
    return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

}  // namespace vorra::engine
