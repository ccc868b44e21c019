#pragma once

#include "platform/engine/math/geometry.h"
#include "platform/engine/math/vector.h"
#include "platform/engine/ui/ui_behaviour.h"

namespace vorra::engine {

// What a control does with the pointer events that reach it. Stop takes every event, with or
// without a handler, so a panel blocks the table beneath it; Pass lets the control's handlers
// have the event and then hands it on to what lies below; Ignore makes the control invisible
// to the pointer, so a label on a button never steals its click. Auto is Stop for objects that
// draw a panel (UIImage) or handle pointer events, and Ignore for everything else (texts,
// layout-only objects).
enum class MouseFilter : uint8_t { Auto, Stop, Pass, Ignore };

// The placement of a control inside its parent's rectangle, re-computed by the UI pass every
// frame so that it follows the screen. Anchors are fractions of the parent's rectangle (0..1
// on each axis; anchorMin == anchorMax pins the control to one point, 0 and 1 stretch it
// along that axis); offsetMin and offsetMax are the distances in canvas units of the control's
// bottom-left and top-right corners from their anchors; the pivot (0..1) is the point the
// control's position stands for, and the point it scales and rotates about. The pass writes the
// result into the object's transform: Transform::SetRect(size, pivot) and the local position
// of the pivot in the parent's rectangle (z is kept). A layout group that controls its children
// places them itself, and a ContentSizeFitter sets the size; anchors then only say where the
// size is measured from.
//
// Under a canvas, world space is the screen: a control's world corners
// (Transform::GetWorldCorners) are screen pixels with the origin at the bottom left.
class UIRect final : public UIBehaviour {
  public:
    UIRect() : UIBehaviour(UIKind::Rect) {}

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 offsetMin{-50, -50};
    Vector2 offsetMax{50, 50};
    MouseFilter mouseFilter = MouseFilter::Auto;

    // The pivot's distance from the anchors' reference point (the anchors blended by the pivot).
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    // The size beyond the span of the anchors (the size itself when the anchors meet).
    Vector2 sizeDelta() const { return offsetMax - offsetMin; }
    void SetSizeDelta(Vector2 size);

    // Presets. Stretch fills the parent, less the given insets; Place pins the control to one
    // anchor point of the parent (pivot on that point too, unless given) at `position` from it.
    UIRect& Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    UIRect& Place(Vector2 anchor, Vector2 position, Vector2 size);
    UIRect& Place(Vector2 anchor, Vector2 pivotPoint, Vector2 position, Vector2 size);
    // Spans the parent's width at the top (or the bottom, with anchorY 0) with a fixed height.
    UIRect& StretchWidth(float anchorY, float height, float y = 0, float left = 0, float right = 0);
    UIRect& StretchHeight(float anchorX, float width, float x = 0, float bottom = 0, float top = 0);

    // The rectangle in the parent's rectangle space for a parent rectangle `parent`, by the
    // anchors and offsets alone.
    Rect Resolve(const Rect& parent) const;

    // Anchor points, for Place.
    static constexpr Vector2 BOTTOM_LEFT{0, 0};
    static constexpr Vector2 BOTTOM{0.5f, 0};
    static constexpr Vector2 BOTTOM_RIGHT{1, 0};
    static constexpr Vector2 LEFT{0, 0.5f};
    static constexpr Vector2 CENTER{0.5f, 0.5f};
    static constexpr Vector2 RIGHT{1, 0.5f};
    static constexpr Vector2 TOP_LEFT{0, 1};
    static constexpr Vector2 TOP{0.5f, 1};
    static constexpr Vector2 TOP_RIGHT{1, 1};
};

}  // namespace vorra::engine
