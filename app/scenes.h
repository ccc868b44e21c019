#pragma once

#include <string_view>

namespace vorra::engine {
class SceneRegistry;
}

namespace vorra::app {

// The screen the game opens on.
std::string_view FirstScene();
// Registers every screen of the game by its scene name.
void RegisterScenes(vorra::engine::SceneRegistry& registry);

}  // namespace vorra::app
