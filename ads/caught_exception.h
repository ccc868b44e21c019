#pragma once

namespace kiv::AdMediator {

// Writes the exception being handled to the engine's log at exception level; for catch blocks
// of the ad operations, which never let a failure reach the game.
void LogCaughtException();

}  // namespace kiv::AdMediator
