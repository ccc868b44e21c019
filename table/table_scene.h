#pragma once

#include <memory>

namespace vorra::engine {
class Engine;
}

class FlightRegistry;

namespace vorra::table {

// Builds the game table scene ("game-scene-v2") into the active scene: the camera, the felt,
// the four seats, the piles, the confirmation panel, the top bar, the message dialog, the
// effects and sounds, the frame-rate manager and the scene loader, all wired to the table's
// controller, which starts the round from the current game. Every card layout of the table
// shares the run's registry of card flights.
void BuildGameTable(vorra::engine::Engine& engine, const std::shared_ptr<FlightRegistry>& flights);

}  // namespace vorra::table
