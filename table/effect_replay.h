#pragma once

#include "platform/engine/object.h"

namespace vorra::engine {
class GameObject;
}

// Plays a table effect (a sound or the fireworks) by activating its object. Each effect plays
// when it is activated, so it is deactivated first and a second round's effect plays again. An
// absent effect plays nothing.
void ReplayEffect(const vorra::engine::Ref<vorra::engine::GameObject>& effect);
