#include "app_state/application_state.h"

#include "model/game.h"
#include "model/saved_game_text.h"
#include "platform/core/log.h"
#include "platform/engine/prefs/preferences_store.h"

namespace Marlix {

ApplicationState ApplicationState::Instance;

vorra::PreferencesStore& ApplicationState::Store() {
    return store_ != nullptr ? *store_ : vorra::PreferencesStore::Shared();
}

void ApplicationState::StartNewGame(const GameSettingsPtr& settings,
                                    std::optional<int32_t> stockSeed) {
    gameState = Game::StartNewGame(settings, stockSeed);
}

void ApplicationState::SaveState() {
    if (!gameState) {
        return;
    }
    vorra::Log::Info("Save state ");
    try {
        // The text is stored now; the file is written on the store's writer thread, so that the
        // game never waits for the disk (a failed write is logged and retried there).
        vorra::PreferencesStore& store = Store();
        store.SetString(SAVED_GAME_KEY, ToSavedText(*gameState));
        store.SaveSoon();
    } catch (const std::exception& error) {
        vorra::Log::Error(std::string("Cannot save the game: ") + error.what());
    }
}

void ApplicationState::LoadState() {
    const std::string text = Store().GetString(SAVED_GAME_KEY);
    vorra::Log::Info("Load state");
    if (text.empty()) {
        DiscardSavedGame();
        return;
    }
    try {
        gameState = FromSavedText(text);
    } catch (const std::exception& error) {
        vorra::Log::Warning(std::string("Discarding the saved game: ") + error.what());
        // A copy beside the preferences, so that the game is not lost for good; the player is
        // told where it is.
        Store().KeepValueAside(SAVED_GAME_KEY, DAMAGED_COPY_EXTENSION);
        DiscardSavedGame();
    }
}

void ApplicationState::DeleteState() {
    vorra::Log::Info("Delete state");
    DiscardSavedGame();
}

// Removes the key on disk too; a saved game that cannot be read is removed this way, so the
// main menu offers no resume.
void ApplicationState::DiscardSavedGame() {
    try {
        vorra::PreferencesStore& store = Store();
        store.DeleteKey(SAVED_GAME_KEY);
        store.SaveSoon();
    } catch (const std::exception& error) {
        vorra::Log::Error(std::string("Cannot delete the saved game: ") + error.what());
    }
}

namespace {

CardList FakeCards(int32_t& nextId, std::initializer_list<std::pair<int32_t, int32_t>> cards) {
    CardList list;
    for (const auto& [value, color] : cards) {
        list.push_back(std::make_shared<Card>(nextId++, value, color));
    }
    return list;
}

}  // namespace

GameStatePtr ApplicationState::CurrentGame() {
    if (!gameState) {
        LoadState();
    }
    if (!gameState) {
        FakeState();
    }
    return gameState;
}

void ApplicationState::FakeState() {
    auto settings = std::make_shared<GameSettings>();
    settings->Players = 4;
    StartNewGame(settings);
    GameState& state = *gameState;
    int32_t nextId = 1000;

    PlayerState& local = *state.PlayerStates[0];
    local.currentPhaseNumber = 2;
    local.CurrentPhase = state.Phases[2];
    local.roundPoints = {15, 40};
    local.HandCards = FakeCards(
        nextId, {{3, 1}, {4, 1}, {5, 2}, {6, 1}, {7, 3}, {8, 3}, {9, 3}, {0, 5}, {11, 4}, {12, 2}});

    PlayerState& first = *state.PlayerStates[1];
    first.currentPhaseNumber = 1;
    first.CurrentPhase = state.Phases[1];
    first.roundPoints = {5, 25};
    first.HandCards = FakeCards(
        nextId,
        {{2, 1}, {2, 3}, {2, 4}, {5, 1}, {6, 2}, {7, 2}, {8, 4}, {-1, 5}, {10, 1}, {10, 3}});

    const CardList discard = FakeCards(nextId, {{9, 2}, {1, 4}});
    for (const CardPtr& card : discard) {
        state.discardPile.Push(card);
    }
    state.SortCards();
}

}  // namespace Marlix
