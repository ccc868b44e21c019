#pragma once

#include <string>

#include "model/game_state.h"

namespace vorra::sim {

// The saved-game form of a state as the preferences store keeps it (Base64 text of the stored
// object graph).
std::string SavedGameText(const Marlix::GameState& state);

}  // namespace vorra::sim
