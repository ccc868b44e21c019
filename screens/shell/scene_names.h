#pragma once

#include <string_view>

// The names of the game's screens, as the scene registry knows them.
namespace vorra::screens {

inline constexpr std::string_view MAIN_MENU_SCENE = "main-menu";
inline constexpr std::string_view GAME_CONFIG_SCENE = "game-config";
inline constexpr std::string_view GAME_SCENE = "game-scene-v2";
inline constexpr std::string_view GAME_SUMMARY_SCENE = "game-summary";
inline constexpr std::string_view STATS_SCENE = "PlayerStatistics";

}  // namespace vorra::screens
