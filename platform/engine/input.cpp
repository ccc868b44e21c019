#include "platform/engine/physics2d.h"
#include "platform/engine/input.h"

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace vorra::engine {
namespace {

// The object on the way from `object` to its root that has an active handler of this kind.
template <class Handler>
GameObject* HandlerObject(GameObject* object) {
    for (Transform* t = object != nullptr ? &object->transform() : nullptr; t != nullptr;
         t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            if (dynamic_cast<Handler*>(component.get()) != nullptr &&
                component->isActiveAndEnabled() && !component->gameObject().IsDestroyRequested()) {
                return &t->gameObject();
            }
        }
    }
    return nullptr;
}

template <class Handler, class Call>
void Send(Engine& engine, GameObject* object, Call call) {
    if (object == nullptr || !object->IsAlive()) {
        return;
    }
    for (const auto& component : object->components()) {
        if (auto* handler = dynamic_cast<Handler*>(component.get());
            handler != nullptr && component->isActiveAndEnabled()) {
            engine.Guard("pointer event", object, [&] { call(*handler); });
            return;
        }
    }
}

}  // namespace

void InputState::BeginFrame(const std::vector<InputEvent>& events) {
    keyDown_.fill(false);
    keyUp_.fill(false);
    pointerWentDown_ = false;
    pointerWentUp_ = false;
    for (const InputEvent& event : events) {
        switch (event.type) {
            case InputEvent::Type::KeyDown:
                if (!keyHeld_[Index(event.key)]) {
                    keyDown_[Index(event.key)] = true;
                }
                keyHeld_[Index(event.key)] = true;
                break;
            case InputEvent::Type::KeyUp:
                keyHeld_[Index(event.key)] = false;
                keyUp_[Index(event.key)] = true;
                break;
            case InputEvent::Type::PointerDown:
                PointerDown(event.position);
                break;
            case InputEvent::Type::PointerMove:
                PointerMove(event.position);
                break;
            case InputEvent::Type::PointerUp:
                PointerUp(event.position);
                break;
            default:
                break;
        }
    }
}

GameObject* InputState::HitObject(Vector2 screen) const {
    const Camera* camera = engine_.mainCamera();
    if (camera == nullptr) {
        return nullptr;
    }
    const Vector3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    Collider2D* nearest = nullptr;
    engine_.physics().OverlapPointNonAlloc(world.xy(), {&nearest, 1}, engine_.pointerLayerMask);
    return nearest != nullptr ? &nearest->gameObject() : nullptr;
}

PointerEventData InputState::MakeData(Vector2 position) const {
    PointerEventData data;
    data.position = position;
    data.delta = position - lastPointer_;
    data.pressPosition = pressPosition_;
    data.pointerPress = pressed_.get();
    data.dragging = dragging_;
    if (const Camera* camera = engine_.mainCamera()) {
        data.worldPosition = camera->ScreenToWorldPoint({position.x, position.y, 0});
    }
    return data;
}

void InputState::PointerDown(Vector2 position) {
    pointerWentDown_ = true;
    pointerHeld_ = true;
    pointer_ = position;
    lastPointer_ = position;
    pressPosition_ = position;
    dragging_ = false;
    GameObject* hit = HitObject(position);
    pressed_ = hit;
    GameObject* downTarget = HandlerObject<IPointerDownHandler>(hit);
    dragTarget_ = HandlerObject<IBeginDragHandler>(hit);
    if (!dragTarget_) {
        dragTarget_ = HandlerObject<IDragHandler>(hit);
    }
    clickTarget_ = HandlerObject<IPointerClickHandler>(hit);
    PointerEventData data = MakeData(position);
    Send<IPointerDownHandler>(engine_, downTarget, [&](auto& h) { h.OnPointerDown(data); });
}

void InputState::PointerMove(Vector2 position) {
    pointer_ = position;
    if (!pointerHeld_) {
        lastPointer_ = position;
        return;
    }
    if (dragging_ && position == lastPointer_) {
        return;
    }
    if (!dragging_) {
        if ((position - pressPosition_).magnitude() < dragThreshold) {
            return;
        }
        dragging_ = true;
        // The drag starts where the press was, so the dragged object follows the whole way.
        lastPointer_ = pressPosition_;
        PointerEventData begin = MakeData(position);
        Send<IBeginDragHandler>(engine_, dragTarget_.get(), [&](auto& h) { h.OnBeginDrag(begin); });
    }
    PointerEventData data = MakeData(position);
    Send<IDragHandler>(engine_, dragTarget_.get(), [&](auto& h) { h.OnDrag(data); });
    lastPointer_ = position;
}

void InputState::PointerUp(Vector2 position) {
    if (!pointerHeld_) {
        return;
    }
    PointerMove(position);
    pointerHeld_ = false;
    pointerWentUp_ = true;
    PointerEventData data = MakeData(position);
    Send<IPointerUpHandler>(engine_, HandlerObject<IPointerUpHandler>(pressed_.get()),
                            [&](auto& h) { h.OnPointerUp(data); });
    if (dragging_) {
        Send<IEndDragHandler>(engine_, dragTarget_.get(), [&](auto& h) { h.OnEndDrag(data); });
    } else if (GameObject* target = clickTarget_.get();
               target != nullptr &&
               HandlerObject<IPointerClickHandler>(HitObject(position)) == target) {
        Send<IPointerClickHandler>(engine_, target, [&](auto& h) { h.OnPointerClick(data); });
    }
    dragging_ = false;
    pressed_ = nullptr;
    dragTarget_ = nullptr;
    clickTarget_ = nullptr;
}

bool Input::GetKeyDown(KeyCode key) {
    return Engine::Current().input().GetKeyDown(key);
}
bool Input::GetKey(KeyCode key) {
    return Engine::Current().input().GetKey(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return Engine::Current().input().GetKeyUp(key);
}
bool Input::GetMouseButtonDown(int button) {
    return button == 0 && Engine::Current().input().GetMouseButtonDown();
}
bool Input::GetMouseButton(int button) {
    return button == 0 && Engine::Current().input().GetMouseButton();
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && Engine::Current().input().GetMouseButtonUp();
}
Vector2 Input::mousePosition() {
    return Engine::Current().input().mousePosition();
}

}  // namespace vorra::engine
