#pragma once

#include <array>
#include <cstdint>

#include "platform/engine/capabilities.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace vorra::engine {

class Engine;
class GameObject;
class Transform;

// Base of all behaviour attached to scene objects. The engine calls the hooks in a fixed order:
// Awake once when the object first becomes active, OnEnable each time the component becomes
// active and enabled, Start once before its first Update, Update and LateUpdate every frame,
// OnDisable when it stops being active and enabled, OnDestroy once when it is destroyed (at the
// end of the frame in which Destroy was asked). Routines started on a component end with it,
// and also when its object is deactivated.
class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Runs the routine up to its first wait and keeps resuming it between frames.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Per-frame and application hooks are opt-in by overriding: the base versions tell the
    // engine, the first time they run, that this component has nothing to do there, and it is
    // not called again. (An override that calls the base version opts out as well.)
    virtual void Update();
    virtual void LateUpdate();
    // The window lost or got the keyboard focus.
    virtual void OnApplicationFocus(bool hasFocus);
    // The app went to the background (minimised) or came back.
    virtual void OnApplicationPause(bool paused);
    // The app is about to quit; the frame loop has ended.
    virtual void OnApplicationQuit();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class GameObject;
    friend class ObjectTree;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable is still owed
    bool started_ = false;
    bool destroyRequested_ = false;
    bool destroyCalled_ = false;
    uint16_t capabilities_ = 0xffff;  // cleared bits: opted out
    // Slot in each capability's registry while registered, else -1.
    std::array<int32_t, CAPABILITY_COUNT> slots_ = [] {
        std::array<int32_t, CAPABILITY_COUNT> none{};
        none.fill(-1);
        return none;
    }();
};

}  // namespace vorra::engine
