#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "model/game_random.h"
#include "model/game_settings.h"
#include "model/game_state.h"
#include "model/phase.h"

// The rules entry points: creating a new game (this header) and the computer players' moves
// (ai/). A namespace rather than a class of static members, so each layer adds its own part.
namespace Marlix::Game {

// Default names by seat; seat 0 is the local player, whose name stays empty.
inline constexpr std::array<std::string_view, 4> DEFAULT_PLAYER_NAMES = {"", "Nelka", "Orvina",
                                                                         "Teodric"};

// Creates a game: phases, players with dealt hands, the first discard. When stockSeed is given
// the stock generator is seeded with it before any card is generated.
GameStatePtr StartNewGame(const GameSettingsPtr& settings,
                          std::optional<int32_t> stockSeed = std::nullopt);

// The ten classic phases, new objects on every call.
std::vector<PhasePtr> GetClassicPhases();
// Ten pairwise different random phases from RND, ordered by ascending difficulty.
std::vector<PhasePtr> GenerateRandomPhases();
// A random goal of the given card count from RND (sets of more than 5 only from one draw).
PhaseGoalPtr GenerateRandomGoal(int32_t cards);

}  // namespace Marlix::Game
