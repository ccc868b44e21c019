#pragma once

#include <string>

#include "model/move.h"

namespace vorra::table {

// What the table tells the player when a move is refused, in the player's language: a short
// sentence that says why and, where it helps, what to do instead. Empty for an allowed move.
std::string RefusalMessage(Marlix::MoveRefusal refusal);

}  // namespace vorra::table
