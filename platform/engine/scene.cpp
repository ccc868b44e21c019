/*
 * Keeps scene builders by name and forwards the static SceneManager calls to the current engine,
 * which does the loading.
 */
#include "platform/engine/scene.h"

#include "platform/engine/engine.h"

namespace vorra::engine {

void SceneRegistry::Register(std::string name, SceneBuilder builder) {
    // Registering a name again replaces its builder.
    builders_[std::move(name)] = std::move(builder);
}

const SceneBuilder* SceneRegistry::Find(std::string_view name) const {
    const auto it = builders_.find(name);
    // The pointer leads into the map and stays valid while other scenes are registered, as map
    // nodes do not move.
    return it == builders_.end() ? nullptr : &it->second;
}

std::vector<std::string> SceneRegistry::Names() const {
    std::vector<std::string> names;
    // Names come out in the map's sorted order, not in order of registration.
    for (const auto& [name, builder] : builders_) {
        names.push_back(name);
    }
    return names;
}

void SceneManager::LoadScene(std::string_view name) {
    Engine::Current().LoadScene(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    return Engine::Current().LoadSceneAsync(name);
}

Scene& SceneManager::GetActiveScene() {
    return Engine::Current().activeScene();
}

}  // namespace vorra::engine
