#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/device.h"

namespace vorra {
class PreferencesStore;
}

// The player's statistics kept on the device: how many games were started, won by the player
// and won by a computer player, and the anonymous id that names this installation to the
// ranking service. Any screen counts through the class-wide operations; the values live in the
// preferences store (PreferencesStore::Shared() unless a store is given), so they survive the
// process and need no instance.
class PlayerStatisticsController {
  public:
    static constexpr std::string_view GAMES_STARTED_KEY = "games_started";
    static constexpr std::string_view GAMES_WON_KEY = "games_won";
    static constexpr std::string_view GAMES_LOST_KEY = "games_lost";
    static constexpr std::string_view CLIENT_ID_KEY = "client_id";

    static void IncGamesStarted();
    static void IncGamesWon();
    static void IncGamesLost();
    // Adds 1 to the integer under `name` (0 when absent); a count at the largest integer stays
    // there instead of turning negative.
    static void IncValue(std::string_view name);

    static int32_t GamesStarted();
    static int32_t GamesWon();
    static int32_t GamesLost();

    // The stored "client_id"; when it is absent or empty, a new one is made, stored and returned.
    // Once stored it never changes.
    static std::string ClientId();

    // The store the statistics use; nullptr goes back to PreferencesStore::Shared(). Tests give
    // a store of their own; the store must outlive its use.
    static void UseStore(vorra::PreferencesStore* store);
    static vorra::PreferencesStore& Store();

    // A number in [0, 1) as the client id writes it: the default text form of a double on the
    // reference platform (15 significant digits, trailing zeros dropped, "E-05" style below
    // 1E-4) with the decimal separator of the language's culture.
    static std::string FormatClientId(double value, vorra::SystemLanguage language);
};
