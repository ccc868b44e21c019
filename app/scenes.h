#pragma once

#include <string_view>

namespace vorra::engine {
class SceneRegistry;
}

namespace vorra::app {

struct Session;

// The screen the game opens on.
std::string_view FirstScene();
// Registers every screen of the game by its scene name, each built with the session's parts it
// needs.
void RegisterScenes(vorra::engine::SceneRegistry& registry, Session& session);

}  // namespace vorra::app
