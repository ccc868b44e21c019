/*
 * Connects a component to its object's engine: enabling and hook opt-outs go to the object tree,
 * routines to the scheduler. All of it goes through gameObject_, which is still null while a
 * constructor runs.
 */
#include "platform/engine/component.h"

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object_tree.h"
#include "platform/engine/routine_scheduler.h"

namespace vorra::engine {

Transform& Component::transform() const {
    return gameObject_->transform();
}

Engine& Component::engine() const {
    return gameObject_->engine();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    engine().tree().OnEnabledChanged(*this);
}

void Component::Update() {
    // Each base hook gives up only its own capability, so a component that overrides just
    // LateUpdate still gets that one.
    engine().tree().OptOut(*this, Capability::Update);
}
void Component::LateUpdate() {
    engine().tree().OptOut(*this, Capability::LateUpdate);
}
void Component::OnApplicationFocus(bool) {
    engine().tree().OptOut(*this, Capability::ApplicationFocus);
}
void Component::OnApplicationPause(bool) {
    engine().tree().OptOut(*this, Capability::ApplicationPause);
}
void Component::OnApplicationQuit() {
    engine().tree().OptOut(*this, Capability::ApplicationQuit);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    // Only the object's activity counts, not enabled_, so a disabled component on an active object
    // can start routines. Otherwise the caller gets an empty handle and a warning is logged.
    if (!gameObject_->activeInHierarchy() || destroyRequested_) {
        vorra::Log::Warning("routine not started: " + gameObject_->name() + " is inactive");
        return {};
    }
    return engine().routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    engine().routines().Stop(handle);
}

void Component::StopAllCoroutines() {
    engine().routines().StopAll(*this);
}

}  // namespace vorra::engine
