#pragma once

#include <string>

#include "model/card.h"
#include "model/phase_goal.h"

namespace vorra::table {

// What the local player's collected goal row still lacks, in the player's language, to show
// beside the goal's name: "missing 5", "2 more", "one colour only", ...; a check mark when the
// row meets the goal, and nothing for an empty row.
std::string GoalHint(const Marlix::PhaseGoal& goal, const Marlix::CardList& row);

}  // namespace vorra::table
