#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Marlix {

// The settings a new game is started with; the game state keeps the same record all game long.
class GameSettings {
  public:
    bool RandomPhases = false;
    bool QuickPlay = false;
    float Difficulty = 0.0f;
    int32_t Players = 4;

    std::string ToString() const;
};

using GameSettingsPtr = std::shared_ptr<GameSettings>;

// Shortest text that reads back to the same float ("37.5", "0", "12.25").
std::string FormatFloat(float value);

}  // namespace Marlix
