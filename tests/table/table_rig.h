#pragma once

// A game table on the headless engine with a chosen game state, driven by real pointer events:
// taps on the piles, drags of card objects onto receivers, the back key and the top bar.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai/local_player_policy.h"
#include "app_state/application_state.h"
#include "model/card.h"
#include "model/game.h"
#include "model/game_settings.h"
#include "model/game_state.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math/vector.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/screen_bounds.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/transform.h"
#include "screens/shell/app_settings_controller.h"
#include "screens/shell/scene_names.h"
#include "table/cards/card_controller2.h"
#include "table/cards/card_template.h"
#include "table/cards/flight_registry.h"
#include "table/game_controller2.h"
#include "table/table_scene.h"

namespace vorra::table::test {

using engine::Vector2;

// A dealt game whose hands, groups and discard pile the test then sets card by card.
class StateBuilder {
  public:
    explicit StateBuilder(int players, int32_t seed = 7) {
        auto settings = std::make_shared<Marlix::GameSettings>();
        settings->Players = players;
        state_ = Marlix::Game::StartNewGame(settings, seed);
    }

    // A card with an id no dealt card has. The stock's ids go on after it, as they would had
    // the stock dealt it.
    Marlix::CardPtr Card(int32_t value, int32_t color = 1) {
        const int32_t id = nextId_++;
        state_->cardIdSequence = std::max(state_->cardIdSequence, nextId_);
        return std::make_shared<Marlix::Card>(id, value, value < 1 ? 5 : color);
    }
    Marlix::CardList Cards(const std::vector<std::pair<int32_t, int32_t>>& cards) {
        Marlix::CardList list;
        for (const auto& [value, color] : cards) {
            list.push_back(Card(value, color));
        }
        return list;
    }
    Marlix::PlayerState& Player(int index) {
        return *state_->PlayerStates.at(static_cast<size_t>(index));
    }
    // Puts the player on the phase (0 based) of the classic list.
    StateBuilder& Phase(int index, int32_t phase) {
        Player(index).currentPhaseNumber = phase;
        Player(index).CurrentPhase = state_->Phases.at(static_cast<size_t>(phase));
        return *this;
    }
    Marlix::GameState& State() { return *state_; }
    Marlix::GameStatePtr Build() { return state_; }

  private:
    Marlix::GameStatePtr state_;
    int32_t nextId_ = 50000;
};

class TableRig {
  public:
    explicit TableRig(const Marlix::GameStatePtr& state, int width = 1280, int height = 720,
                      float gameSpeed = 0.25f, bool tutorial = false) {
        PreferencesStore& prefs = PreferencesStore::Shared();
        prefs.DeleteAll();
        prefs.SetInt("tutorial_enabled", tutorial ? 1 : 0);
        Marlix::ApplicationState::Instance.gameState = state;
        AppSettingsController::gameSpeed = gameSpeed;
        harness_ = std::make_unique<engine::testing::Harness>(width, height);
        harness_->Register(std::string(screens::GAME_SCENE),
                           [this](engine::Engine& engine) { BuildGameTable(engine, flights_); });
        for (std::string_view other : {screens::MAIN_MENU_SCENE, screens::GAME_SUMMARY_SCENE}) {
            harness_->Register(std::string(other),
                               [](engine::Engine& e) { e.CreateObject("Other"); });
        }
        harness_->LoadScene(screens::GAME_SCENE);
        // The first synchronisation comes a second after the start; then the deal settles.
        harness_->Seconds(1.0 + 3 * gameSpeed + 0.1);
    }
    ~TableRig() {
        harness_.reset();
        Marlix::ApplicationState::Instance.gameState.reset();
    }

    engine::testing::Harness& harness() { return *harness_; }
    GameController2& table() const { return *GameController2::Instance; }
    Marlix::GameState& state() const { return *GameController2::GameStateStastic(); }

    CardController2& Object(const Marlix::CardPtr& card) const {
        return *table().CardObjects().at(card->Id);
    }
    Vector2 Position(const std::string& path) const {
        const engine::Vector3 p = harness_->Get(path, true).transform().position();
        return {p.x, p.y};
    }
    static Vector2 Position(const CardController2& card) {
        const engine::Vector3 p = card.transform().position();
        return {p.x, p.y};
    }

    // Lets the animations and a few pauses pass.
    void Settle(double seconds = 1.0) { harness_->Seconds(seconds); }
    void Tap(const std::string& path) { harness_->Tap(Position(path)); }
    // A tap on a screen-space control, at the centre of where it was drawn.
    void TapUI(const engine::GameObject& control) {
        const std::optional<engine::Rect> bounds = engine::ScreenBoundsOf(control);
        ASSERT_TRUE(bounds.has_value()) << control.name();
        harness_->TapScreen(bounds->center());
    }
    void TapUI(const std::string& path) { TapUI(harness_->Get(path)); }

    // Presses on the part of the card that no later card of its row covers (its left edge) and
    // releases so that the card's centre ends on `to`.
    void DragCard(const Marlix::CardPtr& card, Vector2 to) {
        CardController2& object = Object(card);
        const float halfWidth = CARD_SIZE.x * object.transform().lossyScale().x / 2;
        const Vector2 grab{-0.8f * halfWidth, 0};
        const Vector2 from = Position(object) + grab;
        harness_->Drag(from, to + grab, 12);
    }
    void DragCard(const Marlix::CardPtr& card, const std::string& path) {
        DragCard(card, Position(path));
    }

    // Plays seat 0's next move as the computer would choose it, through the table's own
    // operations (what the taps, drags and the confirm button end in); false when seat 0 has
    // nothing to do now. Counts the turns it ends.
    bool PlayLocalMove() {
        if (!table().LocalTurnOpen()) {
            return false;
        }
        const Marlix::LocalMove move = Marlix::NextLocalMove(state());
        using Kind = Marlix::LocalMove::Kind;
        switch (move.kind) {
            case Kind::TakeFromStock:
                table().TakeCardFromStockForCurrentPlayer();
                return true;
            case Kind::TakeFromDiscard:
                table().TakeCardFromDisposePileForCurrentPlayer();
                return true;
            case Kind::LayDown:
            case Kind::Hit:
                Marlix::ApplyLocalMove(state(), move);
                table().SynchronizeUI();
                return true;
            case Kind::Discard:
                Marlix::ApplyLocalMove(state(), move);
                table().EndLocalPlayerTurn();
                turns++;
                return true;
            case Kind::GiveSkip:
                table().GiveActionCardToPlayer(move.targetPlayer, move.card);
                turns++;
                return true;
            case Kind::None:
            case Kind::Stalled:
                return false;
        }
        return false;
    }
    int turns = 0;

    // Draws from the stock and drops the given hand card on the discard pile.
    void DrawAndDiscard(const Marlix::CardPtr& discard) {
        Tap("Table/Stock");
        Settle(0.6);
        DragCard(discard, "Table/Discard");
    }

  private:
    std::shared_ptr<FlightRegistry> flights_ = std::make_shared<FlightRegistry>();
    std::unique_ptr<engine::testing::Harness> harness_;
};

// Seat 0 holds ten cards that complete nothing together; the others keep their deal.
inline StateBuilder PlainDeal(int players, int32_t seed = 7) {
    StateBuilder builder(players, seed);
    builder.Player(0).HandCards = builder.Cards(
        {{1, 1}, {3, 2}, {5, 3}, {7, 4}, {9, 1}, {11, 2}, {2, 3}, {4, 4}, {6, 1}, {8, 2}});
    builder.State().discardPile.Clear();
    builder.State().discardPile.Push(builder.Card(10, 3));
    return builder;
}

// Seat 0 has laid down its phase, drawn, and goes out with its one card.
inline StateBuilder ReadyToGoOut(int players) {
    StateBuilder builder = PlainDeal(players);
    Marlix::PlayerState& local = builder.Player(0);
    local.FirstGroup = builder.Cards({{4, 1}, {4, 2}, {4, 3}});
    local.SecondGroup = builder.Cards({{9, 1}, {9, 2}, {9, 4}});
    local.PhaseCompleted = true;
    local.HandCards = builder.Cards({{12, 3}});
    builder.State().cardDrawn = true;
    return builder;
}

}  // namespace vorra::table::test
