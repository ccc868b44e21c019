#pragma once

#include <string>

#include "ai/step_report.h"
#include "model/game_state.h"

namespace vorra::table {

// One line that says what a computer player just did, in the player's language, for the table
// to show while the computer plays: "Nelka takes the 7 from the discard pile", "Nelka lays down
// phase 2", "Teodric is skipped". Read after the step, from the state it left. Empty for what
// needs no words (passing the turn, a step that did nothing).
std::string MoveLine(const Marlix::Game::StepReport& report, const Marlix::GameState& state);

}  // namespace vorra::table
