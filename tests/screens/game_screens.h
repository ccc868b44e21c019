#pragma once

#include <string>

#include "platform/engine/testing/harness.h"
#include "screens/screen_builders.h"
#include "screens/shell/scene_names.h"
#include "table/table_scene.h"

namespace vorra::test {

// Registers the game's screens under their scene names, as the game itself does.
inline void RegisterGameScreens(vorra::engine::testing::Harness& harness) {
    using namespace vorra::screens;
    harness.Register(std::string(MAIN_MENU_SCENE), BuildMainMenu);
    harness.Register(std::string(GAME_CONFIG_SCENE), BuildGameConfig);
    harness.Register(std::string(GAME_SCENE), vorra::table::BuildGameTable);
    harness.Register(std::string(GAME_SUMMARY_SCENE), BuildGameSummary);
    harness.Register(std::string(STATS_SCENE), BuildPlayerStatistics);
}

}  // namespace vorra::test
