#pragma once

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
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable is still owed
    bool started_ = false;
    bool destroyRequested_ = false;
};

}  // namespace vorra::engine
