#include "app/scenes.h"

#include <string>

#include "app/start_screen.h"
#include "platform/engine/scene.h"

namespace vorra::app {

std::string_view FirstScene() {
    return START_SCENE;
}

void RegisterScenes(vorra::engine::SceneRegistry& registry) {
    registry.Register(std::string(START_SCENE), BuildStartScreen);
}

}  // namespace vorra::app
