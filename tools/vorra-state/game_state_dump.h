#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "model/game_state.h"

namespace vorra::state {

// The readable dump of a game state: every stored member in stored order, lists by their
// elements, a player's CurrentPhase as {"phaseIndex": i} when it is the very object Phases[i],
// and "sameObjectAs" with the path of the first visit for an object met again. Floats are single
// precision.
nlohmann::ordered_json DumpGameState(const Marlix::GameState& state);

// Two-space indentation; an object or array whose members are all scalars stands on one line.
// Ends with a newline.
std::string FormatDump(const nlohmann::ordered_json& dump);

}  // namespace vorra::state
