#pragma once

#include "platform/engine/math/vector.h"

namespace vorra::engine {

class GameObject;

// What a pointer handler is told: positions in screen pixels (origin bottom-left), the point
// under the pointer in the receiver's space, and the movement since the previous event of
// this gesture. The world's receivers get world units in worldPosition; receivers under a
// canvas get screen pixels there, since a canvas's world space is the screen.
struct PointerEventData {
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector3 worldPosition;
    // The wheel or two-finger scroll of a scroll event (y > 0: away from the user, "up").
    Vector2 scrollDelta;
    GameObject* pointerPress = nullptr;  // the object that was pressed
    bool dragging = false;
    // Whether a receiver under a canvas got the event (else a collider in the world did).
    bool overUI = false;

    // A handler that takes the event calls this: nothing further down the layer stack sees
    // it, even below a control whose mouse filter passes events on.
    void Use() { used = true; }
    bool used = false;
};

// Interfaces a component implements to receive pointer events. Each event goes to the topmost
// receiver under the pointer: screen-space controls first (canvases by sort order, then their
// draw order), and what no control took goes to the nearest object (smallest z) whose collider
// contains the pointer. A receiver is the hit object or its nearest ancestor that handles that
// kind of event.
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
// The pointer came over the object (or one of its descendants) or left it; a pressed pointer
// that moves counts too.
class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
// The mouse wheel over the object.
class IScrollHandler {
  public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& data) = 0;
};

}  // namespace vorra::engine
