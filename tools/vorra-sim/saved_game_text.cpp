#include "tools/vorra-sim/saved_game_text.h"

namespace vorra::sim {

// The stored form is not written yet; the dumps carry an empty text until it is.
std::string SavedGameText(const Marlix::GameState& state) {
    (void)state;
    return {};
}

}  // namespace vorra::sim
