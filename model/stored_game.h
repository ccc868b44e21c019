#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/game_state.h"

namespace Marlix {

// A stream that is well-formed but not a game state the rules can work with (another root
// class, a null card in a list, generator indices out of range, ...).
class StoredGameError : public std::runtime_error {
  public:
    explicit StoredGameError(const std::string& message) : std::runtime_error(message) {}
};

// The stored form of a game state: the MS-NRBF stream of its object graph, root the state.
std::vector<uint8_t> WriteStoredGame(const GameState& state);

// Reads a stored game written by this program or by any other writer of the format; null when
// the stream's root is null. Throws System::Nrbf::NrbfError for a malformed stream and
// StoredGameError for a stream whose content breaks the model's invariants.
GameStatePtr ReadStoredGame(std::span<const uint8_t> bytes);

}  // namespace Marlix
