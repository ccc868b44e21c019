#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace Marlix {

// The stock seed of the next new game, when the command line fixed one (vorra --seed S sets
// S + 1000003, as the self-play tool seeds game 0): starting a new game takes it, so that only
// the first game of the run is reproducible and later ones are fresh. The run owns one and
// hands it to the configuration screen. Main thread only.
class NewGameSeed {
  public:
    void Set(int32_t stockSeed) { next_ = stockSeed; }
    // The seed for the game being started now; absent when none was set or it was used.
    std::optional<int32_t> Take() { return std::exchange(next_, std::nullopt); }

  private:
    std::optional<int32_t> next_;
};

}  // namespace Marlix
