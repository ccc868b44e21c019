#pragma once

#include <string>
#include <string_view>

#include "model/game_state.h"

namespace Marlix {

// The preference key under which the current game is saved.
inline constexpr std::string_view SAVED_GAME_KEY = "state";

// The saved-game text of a state: strict Base64 of its stored form, as the preferences store
// keeps it under SAVED_GAME_KEY.
std::string ToSavedText(const GameState& state);

// Reads saved-game text back into a state; never null. Throws System::FormatException for text
// that is not strict Base64, System::Nrbf::NrbfError for a malformed stream and StoredGameError
// for a stream that is no game state (a null root included): every failure is an exception
// derived from std::runtime_error, so a caller that only needs "readable or not" catches that.
GameStatePtr FromSavedText(std::string_view text);

}  // namespace Marlix
