#include "app/scenes.h"

#include <string>

#include "app/session.h"
#include "platform/engine/scene.h"
#include "screens/menu_store_links.h"
#include "screens/screen_builders.h"
#include "screens/shell/scene_names.h"
#include "table/table_scene.h"

namespace vorra::app {

std::string_view FirstScene() {
    return vorra::screens::MAIN_MENU_SCENE;
}

void RegisterScenes(vorra::engine::SceneRegistry& registry, Session& session) {
    using namespace vorra::screens;
    registry.Register(std::string(MAIN_MENU_SCENE), [&session](vorra::engine::Engine& engine) {
        vorra::engine::Transform& menuArea = BuildMainMenu(engine);
        BuildMenuStoreLinks(engine, menuArea, session.services, session.noticeDebugMode);
    });
    registry.Register(std::string(GAME_CONFIG_SCENE), [&session](vorra::engine::Engine& engine) {
        BuildGameConfig(engine, session.newGameSeed);
    });
    registry.Register(std::string(GAME_SCENE), [&session](vorra::engine::Engine& engine) {
        vorra::table::BuildGameTable(engine, session.flights);
    });
    registry.Register(std::string(GAME_SUMMARY_SCENE), BuildGameSummary);
    registry.Register(std::string(STATS_SCENE), [&session](vorra::engine::Engine& engine) {
        BuildPlayerStatistics(engine, session.services);
    });
}

}  // namespace vorra::app
