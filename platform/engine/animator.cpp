/*
 * Stores named flags and triggers and hands them to the controller on each Update. Flags keep
 * their value until set again, while a trigger is a name in a set that disappears when consumed or
 * reset.
 */
#include "platform/engine/animator.h"

#include "platform/engine/time.h"

namespace vorra::engine {

void Animator::SetBool(std::string_view name, bool value) {
    const auto it = bools_.find(name);
    if (it != bools_.end()) {
        it->second = value;
    } else {
        bools_.emplace(std::string(name), value);
    }
}

bool Animator::GetBool(std::string_view name) const {
    // A name that was never set reads as false and is not added.
    const auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::SetTrigger(std::string_view name) {
    // Setting a trigger twice before it is consumed still yields one consumption.
    triggers_.emplace(name);
}

void Animator::ResetTrigger(std::string_view name) {
    if (const auto it = triggers_.find(name); it != triggers_.end()) {
        triggers_.erase(it);
    }
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return triggers_.contains(name);
}

bool Animator::ConsumeTrigger(std::string_view name) {
    if (const auto it = triggers_.find(name); it != triggers_.end()) {
        triggers_.erase(it);
        return true;
    }
    return false;
}

void Animator::Update() {
    // Calling an empty std::function would throw.
    if (controller_) {
        controller_(*this, Time::deltaTime());
    }
}

}  // namespace vorra::engine
