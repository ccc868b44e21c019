#pragma once

namespace vorra::engine {
class Engine;
}

// The game's screens, built in code. Each has a camera on the felt, one canvas with the
// screen's controls laid out for any window shape from the 1280 x 720 reference, and the
// transition overlay with its SceneLoader through which every screen change goes.
namespace vorra::screens {

void BuildMainMenu(vorra::engine::Engine& engine);
void BuildGameConfig(vorra::engine::Engine& engine);
// The score summary between rounds: every player's points, phases and latest rounds.
void BuildGameSummary(vorra::engine::Engine& engine);
void BuildPlayerStatistics(vorra::engine::Engine& engine);

}  // namespace vorra::screens
