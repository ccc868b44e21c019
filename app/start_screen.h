#pragma once

#include <string_view>

namespace vorra::engine {
class Engine;
}

namespace vorra::app {

// The first screen until the main menu exists: the title, a card drawn from shapes, a line of
// Cyrillic text, and the version at the bottom. The back key leaves the app.
inline constexpr std::string_view START_SCENE = "start";
void BuildStartScreen(vorra::engine::Engine& engine);

}  // namespace vorra::app
