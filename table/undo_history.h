#pragma once

#include <cstddef>
#include <vector>

#include "model/game_state.h"

// The local player's undo points: independent copies of the game, the latest last. A copy that
// cannot be made is logged and the move goes on without a point.
class UndoHistory {
  public:
    void Save(const Marlix::GameState& state);
    // Takes the latest point off the history; null when there is none.
    Marlix::GameStatePtr Pop();

    bool empty() const { return points_.empty(); }
    size_t size() const { return points_.size(); }
    std::vector<Marlix::GameStatePtr>::const_iterator begin() const { return points_.begin(); }
    std::vector<Marlix::GameStatePtr>::const_iterator end() const { return points_.end(); }

  private:
    std::vector<Marlix::GameStatePtr> points_;
};
