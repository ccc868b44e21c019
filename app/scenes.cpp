/*
 * Gives the scene registry one build function for each screen name. Registering creates no
 * objects: a builder does its work when called with the engine, first making sure the joker
 * manager exists, then building the screen. The builders hold the session by reference, so it must
 * outlive them, and a field changed after registration still reaches a screen built later.
 */
#include "app/scenes.h"

#include <functional>
#include <string>
#include <string_view>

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

std::string_view FirstScene() {
    return vorra::screens::MAIN_MENU_SCENE;
}

void RegisterScenes(vorra::engine::SceneRegistry& registry, Session& session) {
    using namespace vorra::screens;
    // The joker manager starts with whichever screen comes first (the main menu, or the screen
    // --scene names) and stays for the run, so that no screen reads the jokers before it.
    const auto add = [&registry](std::string_view name,
                                 std::function<void(vorra::engine::Engine&)> build) {
        // The name is copied and the builder moved into the stored function, because both
        // parameters end with this call.
        registry.Register(std::string(name),
                          [build = std::move(build)](vorra::engine::Engine& engine) {
                              if (!IAPManager::Instance) {
                                  engine.CreateObject("IAPManager").AddComponent<IAPManager>();
                              }
                              build(engine);
                          });
    };
    add(MAIN_MENU_SCENE, [&session](vorra::engine::Engine& engine) {
        // The store links go into the area the menu returns, so the menu is built first.
        vorra::engine::Transform& menuArea = BuildMainMenu(engine);
        BuildMenuStoreLinks(engine, menuArea, session.services, session.noticeDebugMode);
    });
    add(GAME_CONFIG_SCENE, [&session](vorra::engine::Engine& engine) {
        BuildGameConfig(engine, session.newGameSeed);
    });
    add(GAME_SCENE, [&session](vorra::engine::Engine& engine) {
        vorra::table::BuildGameTable(engine, session.flights);
    });
    add(GAME_SUMMARY_SCENE, BuildGameSummary);
    add(STATS_SCENE, [&session](vorra::engine::Engine& engine) {
        BuildPlayerStatistics(engine, session.services);
    });
}

}  // namespace vorra::app
