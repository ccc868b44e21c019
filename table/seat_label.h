#pragma once

#include <string>

#include "model/player_state.h"

namespace vorra::table {

// The name a seat shows: the player's name, and on a computer seat how many cards its hand
// holds after a card's back ("Nelka 🂠7"), since those hands lie face down.
// Once the round is over every seat shows the points its cards cost instead ("Nelka · +25").
std::string SeatLabel(const Marlix::PlayerState& player, bool localSeat, bool roundOver);

}  // namespace vorra::table
