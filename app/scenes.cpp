#include "app/scenes.h"

#include <string>

#include "app/session.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "screens/menu_store_links.h"
#include "screens/screen_builders.h"
#include "screens/shell/scene_names.h"
#include "stats/iap_manager.h"
#include "table/table_scene.h"

namespace vorra::app {

namespace {

// The joker manager starts with whichever screen comes first (the main menu, or the screen
// --scene names) and stays for the run, so that no screen reads the jokers before it.
template <typename Build>
auto WithJokerManager(Build build) {
    return [build = std::move(build)](vorra::engine::Engine& engine) {
        if (!IAPManager::Instance) {
            engine.CreateObject("IAPManager").AddComponent<IAPManager>();
        }
        build(engine);
    };
}

}  // namespace

std::string_view FirstScene() {
    return vorra::screens::MAIN_MENU_SCENE;
}

void RegisterScenes(vorra::engine::SceneRegistry& registry, Session& session) {
    using namespace vorra::screens;
    registry.Register(
        std::string(MAIN_MENU_SCENE), WithJokerManager([&session](vorra::engine::Engine& engine) {
            vorra::engine::Transform& menuArea = BuildMainMenu(engine);
            BuildMenuStoreLinks(engine, menuArea, session.services, session.noticeDebugMode);
        }));
    registry.Register(std::string(GAME_CONFIG_SCENE),
                      WithJokerManager([&session](vorra::engine::Engine& engine) {
                          BuildGameConfig(engine, session.newGameSeed);
                      }));
    registry.Register(std::string(GAME_SCENE),
                      WithJokerManager([&session](vorra::engine::Engine& engine) {
                          vorra::table::BuildGameTable(engine, session.flights);
                      }));
    registry.Register(std::string(GAME_SUMMARY_SCENE), WithJokerManager(BuildGameSummary));
    registry.Register(std::string(STATS_SCENE),
                      WithJokerManager([&session](vorra::engine::Engine& engine) {
                          BuildPlayerStatistics(engine, session.services);
                      }));
}

}  // namespace vorra::app
