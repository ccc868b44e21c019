#pragma once

namespace vorra::engine {
class Engine;
}

namespace vorra::table {

// Builds the game table scene ("game-scene-v2") into the active scene: the camera, the felt,
// the four seats, the piles, the confirmation panel, the top bar, the message dialog, the
// effects and sounds, the frame-rate manager and the scene loader, all wired to the table's
// controller, which starts the round from the current game.
void BuildGameTable(vorra::engine::Engine& engine);

}  // namespace vorra::table
