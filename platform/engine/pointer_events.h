#pragma once

#include "platform/engine/math/vector.h"

namespace vorra::engine {

class GameObject;

// What a pointer handler is told: positions in screen pixels (origin bottom-left), the world
// point under the pointer, and the movement since the previous event of this gesture.
struct PointerEventData {
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector3 worldPosition;
    GameObject* pointerPress = nullptr;  // the object that was pressed
    bool dragging = false;
};

// Interfaces a component implements to receive pointer events. The engine hands each event to
// the nearest object (smallest z) whose collider contains the pointer, or to the nearest
// ancestor of it that handles that kind of event.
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

}  // namespace vorra::engine
