#pragma once

#include <cstdint>

#include "model/game_state.h"
#include "model/player_state.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "table/cards/card_receiver.h"
#include "table/move_target.h"
#include "table/table_link.h"

namespace vorra::engine {
class Animator;
class GameObject;
class Text;
}  // namespace vorra::engine

class CardController2;
class GoalPileController2;
class HandCardPileController2;
class StapleLayout;

// One seat of the table: shows one player of the game state (name, phase, hand, the two goal
// groups through its goal piles, the completed mark and a received skip card) and, on the
// computer seats, takes the skip cards the local player gives away. Seat 0 also asks the
// local player to confirm a completed phase through the confirmation panel.
class PlayerController2 final : public vorra::engine::Component,
                                public ICardReceiver,
                                public vorra::table::MoveTarget {
  public:
    // The table, as the builder hands it to the seat.
    vorra::table::TableLink* table = nullptr;
    int32_t playerIndex = -1;
    vorra::engine::Ref<vorra::engine::Text> labelPhaseName;
    vorra::engine::Ref<vorra::engine::Text> labelPlayerName;
    vorra::engine::Ref<HandCardPileController2> handCards;
    bool showHandCardsBackside = false;
    vorra::engine::Ref<GoalPileController2> firstGoal;
    vorra::engine::Ref<GoalPileController2> secondGoal;
    vorra::engine::Ref<StapleLayout> actionCardPanel;
    vorra::engine::Ref<vorra::engine::GameObject> phaseCompletedInidicator;
    // The confirmation panel's animator (bool "hidden"); seat 0 only.
    vorra::engine::Ref<vorra::engine::Animator> phaseCompleteDialog;
    // The seat's animator (bool "on"); absent, the seat shows no turn marker.
    vorra::engine::Ref<vorra::engine::Animator> seatAnimator;

    const Marlix::GameState& GameState() const;
    Marlix::PlayerStatePtr PlayerState() const;
    bool IsPlayerOnTurn() const;
    bool IsLocalPlayer() const { return playerIndex == 0; }

    void ConfigPlayerUI(const Marlix::PlayerStatePtr& state);
    void SetPlayerActive(bool active);
    void SynchronizeUI();
    void ShowConfirmPhaseCompleteDialog(bool show);
    void PhaseCompleteConfirmed();
    void InsertHandcard(CardController2& card, int32_t positionInThePile);

    // A skip card given to this seat's player; the local player's own seat takes no card.
    std::optional<Marlix::Move> MoveFor(CardController2& card) const override;
    // ICardReceiver: skip cards given to this seat's player.
    bool CanEnter(CardController2& card) override;
    void OnCardEnter(CardController2& card) override;
    void OnCardOver(CardController2& card) override;
    void OnCardDrop(CardController2& card) override;
    void OnCardExit(CardController2& card) override;
};
