#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/game_settings.h"
#include "model/game_state.h"

namespace vorra {
class PreferencesStore;
}

namespace Marlix {

// The app-wide holder of the game being played: starts new games, saves the current game as
// Base64 text of its stored form under the preference key SAVED_GAME_KEY ("state"), loads it
// again when the main menu starts, and deletes it. Saving and deleting change the store at once
// and leave the file to the store's writer thread (PreferencesStore::SaveSoon), which writes the
// newest state in order and is flushed at pause, quit and signals. Saving and loading never raise
// an error to the caller: failures go to the log, a damaged saved game is discarded and the game
// in memory is kept.
// The text of a discarded saved game is first kept beside the preferences, as
// "state.damaged-<time>.b64" (PreferencesStore::KeepValueAside), for the player to be told.
class ApplicationState {
  public:
    // How the copy of a saved game that cannot be read ends: it is Base64 text.
    static constexpr std::string_view DAMAGED_COPY_EXTENSION = ".b64";

    // The single instance of the app. It uses the process-wide preferences store, opened when
    // first needed, so that the data folder can be chosen before.
    static ApplicationState Instance;

    ApplicationState() = default;
    // An instance on its own store (tests, tools).
    explicit ApplicationState(vorra::PreferencesStore& store) : store_(&store) {}

    GameStatePtr gameState;

    // Without a stock seed the stock is seeded from the clock.
    void StartNewGame(const GameSettingsPtr& settings,
                      std::optional<int32_t> stockSeed = std::nullopt);
    void SaveState();
    void LoadState();
    void DeleteState();
    // A demonstration game for a table opened without a current game.
    void FakeState();
    // The game being played. With none in memory (a screen opened straight from the command
    // line) the saved game is loaded, and without one the demonstration game is made
    // (FakeState). Never null: the table and the score summary always have a game to show.
    GameStatePtr CurrentGame();

  private:
    vorra::PreferencesStore& Store();
    void DiscardSavedGame();

    vorra::PreferencesStore* store_ = nullptr;
};

}  // namespace Marlix
