#pragma once

#include <string>

#include "model/player_state.h"

namespace vorra::table {

// The name a seat shows: the player's name, and on a computer seat how many cards its hand
// holds ("Nelka · 7 cards"), since those hands lie face down.
std::string SeatLabel(const Marlix::PlayerState& player, bool localSeat);

// "1 card", "7 cards" in the player's language.
std::string CardCount(size_t cards);

}  // namespace vorra::table
