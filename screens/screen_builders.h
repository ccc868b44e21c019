#pragma once

namespace vorra::engine {
class Engine;
class Transform;
}

namespace Marlix {
class NewGameSeed;
}

class GameServices;

// The game's screens, built in code. Each has a camera on the felt, one canvas with the
// screen's controls laid out for any window shape from the 1280 x 720 reference, and the
// transition overlay with its SceneLoader through which every screen change goes.
namespace vorra::screens {

// Answers the menu's safe area, where more of the menu's controls may go.
vorra::engine::Transform& BuildMainMenu(vorra::engine::Engine& engine);
// Starting a game takes the run's seed of the next new game, when there is one.
void BuildGameConfig(vorra::engine::Engine& engine, Marlix::NewGameSeed& newGameSeed);
// The score summary between rounds: every player's points, phases and latest rounds.
void BuildGameSummary(vorra::engine::Engine& engine);
// The counts, and the world rank asked of the run's services.
void BuildPlayerStatistics(vorra::engine::Engine& engine, GameServices& services);

}  // namespace vorra::screens
