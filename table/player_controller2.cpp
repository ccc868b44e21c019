/*
 * Keeps one seat in step with the game state and turns drops and confirmations on it into moves.
 * For display, SynchronizeUI reads the state through the table and passes it on to the labels,
 * hand, goal piles and confirmation panel. For input, a Move is built and handed to
 * table->PlayLocalMove, so the seat never changes the game state itself. MoveFor serves both the
 * hover check and the drop, so both judge the same move.
 */
#include "table/player_controller2.h"

#include <string>

#include "model/phase.h"
#include "model/turn_rules.h"
#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "screens/texts/i18n_text.h"
#include "table/cards/card_controller2.h"
#include "table/cards/staple_layout.h"
#include "table/goal_pile_controller2.h"
#include "table/hand_card_pile_controller2.h"
#include "table/seat_label.h"

// Dereferences table unchecked, so this and the two methods below may be called only once the seat
// has its table.
const Marlix::GameState& PlayerController2::GameState() const {
    return table->Game();
}

Marlix::PlayerStatePtr PlayerController2::PlayerState() const {
    return GameState().GetPlayerState(playerIndex);
}

bool PlayerController2::IsPlayerOnTurn() const {
    return playerIndex == GameState().currentPlayerIndex;
}

void PlayerController2::ConfigPlayerUI(const Marlix::PlayerStatePtr& state) {
    if (state == nullptr) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    const Marlix::PhasePtr& phase = state->CurrentPhase;
    if (secondGoal) {
        // The null group means the goal is set up without laid-down cards; SynchronizeUI is what
        // passes the player's groups.
        secondGoal->SynchronizeUI(phase ? phase->SecondGoal : nullptr, nullptr);
    }
    if (firstGoal) {
        firstGoal->SynchronizeUI(phase ? phase->FirstGoal : nullptr, nullptr);
    }
}

void PlayerController2::SetPlayerActive(bool active) {
    if (seatAnimator) {
        seatAnimator->SetBool("on", active);
    }
}

void PlayerController2::SynchronizeUI() {
    if (table == nullptr) {
        return;
    }
    const Marlix::GameState& state = GameState();
    const Marlix::PlayerStatePtr player = state.GetPlayerState(playerIndex);
    if (player == nullptr) {
        // Within this class only ConfigPlayerUI turns a hidden seat on again; synchronising it
        // does not.
        gameObject().SetActive(false);
        return;
    }
    if (phaseCompletedInidicator) {
        phaseCompletedInidicator->SetActive(player->PhaseCompleted);
    }
    if (labelPhaseName) {
        std::string label(I18nText::GetI18nString("phase"));
        label += ' ';
        // The phase number counts from zero, so 2 in the state is shown as phase 3.
        label += std::to_string(player->currentPhaseNumber + 1);
        labelPhaseName->text = label;
    }
    if (labelPlayerName) {
        labelPlayerName->text =
            vorra::table::SeatLabel(*player, IsLocalPlayer(), Marlix::RoundIsOver(state));
    }
    // The local hand moves only while the local turn is open; once it has ended (the routine
    // is about to pass the turn) the cards stay where they are.
    const bool disableDrag = playerIndex != 0 || !table->LocalTurnOpen();
    if (handCards) {
        // At the end of the round every hand is turned up, so the result can be seen.
        const bool backside = showHandCardsBackside && !Marlix::RoundIsOver(state);
        handCards->SetCards(table->GetCardObjects(player->HandCards, backside, disableDrag));
    }
    const Marlix::PhasePtr& phase = player->CurrentPhase;
    if (firstGoal) {
        firstGoal->SynchronizeUI(phase ? phase->FirstGoal : nullptr, &player->FirstGroup);
    }
    if (secondGoal) {
        secondGoal->SynchronizeUI(phase ? phase->SecondGoal : nullptr, &player->SecondGroup);
    }
    if (IsLocalPlayer()) {
        const Marlix::PlayerStatePtr onTurn = state.CurrentPlayerState();
        // Each of these cases hides the panel. The null tests also guard the else branch, which
        // dereferences the player on turn and the phase.
        if (onTurn == nullptr || onTurn->PhaseCompleted || onTurn->CurrentPhase == nullptr) {
            ShowConfirmPhaseCompleteDialog(false);
        } else {
            ShowConfirmPhaseCompleteDialog(
                onTurn->CurrentPhase->IsGoalReached(onTurn->FirstGroup, onTurn->SecondGroup));
        }
    }
    if (player->ActionCard && actionCardPanel) {
        CardController2& skip = table->GetCardObjectForCard(player->ActionCard, false);
        // A skip card that has been given away stays with its receiver, so its object must not be
        // draggable.
        skip.dragDisabled = true;
        actionCardPanel->SetCards({&skip});
        actionCardPanel->LayoutChildren(true);
    }
}

void PlayerController2::ShowConfirmPhaseCompleteDialog(bool show) {
    if (phaseCompleteDialog) {
        // The animator's flag is the reverse of the argument: show true sets "hidden" to false.
        phaseCompleteDialog->SetBool("hidden", !show);
    }
}

void PlayerController2::PhaseCompleteConfirmed() {
    // Refused outside an open turn and for rows that miss the goal, as every move is.
    if (table != nullptr) {
        table->PlayLocalMove(Marlix::Move::ConfirmPhase());
    }
}

void PlayerController2::InsertHandcard(CardController2& card, int32_t positionInThePile) {
    // Stops only for a missing table or a card object without a model card. The position is passed
    // on unchanged, and whether the card may go there is for PlayLocalMove to decide.
    if (table != nullptr && card.Card() != nullptr) {
        table->PlayLocalMove(Marlix::Move::TakeIntoHand(card.Card(), positionInThePile));
    }
}

std::optional<Marlix::Move> PlayerController2::MoveFor(CardController2& card) const {
    if (IsLocalPlayer()) {
        return std::nullopt;
    }
    // The model card is not tested for null here; CanEnter and OnCardDrop do that before they use
    // the move.
    return Marlix::Move::GiveSkip(card.Card(), playerIndex);
}

bool PlayerController2::CanEnter(CardController2& card) {
    const std::optional<Marlix::Move> move = MoveFor(card);
    // The order of the tests matters: table and move are dereferenced last, once both are known to
    // exist. On seat 0 MoveFor gives nothing, so the answer is false for every card.
    return table != nullptr && card.Card() != nullptr && move &&
           table->LocalRefusal(*move) == Marlix::MoveRefusal::None;
}

void PlayerController2::OnCardEnter(CardController2& card) {
    if (actionCardPanel) {
        // The placeholder goes in at the dragged card's position to hold its place in the panel;
        // OnCardExit takes it out again.
        actionCardPanel->InsertChild(card.Placeholder().transform(), card.transform().position());
    }
}

void PlayerController2::OnCardOver(CardController2& card) {
    (void)card;
}

void PlayerController2::OnCardDrop(CardController2& card) {
    if (table != nullptr && card.Card() != nullptr) {
        // The rules are not asked again here, as a refusal is left to PlayLocalMove. Seat 0 yields
        // no move, so a drop there is ignored.
        if (const std::optional<Marlix::Move> move = MoveFor(card)) {
            table->PlayLocalMove(*move);
        }
    }
}

void PlayerController2::OnCardExit(CardController2& card) {
    if (card.HasPlaceholder()) {
        // Detach before the layout runs below: as a child of the panel, the placeholder would
        // still take up a place among its cards.
        card.Placeholder().transform().SetParent(nullptr, true);
    }
    if (actionCardPanel) {
        actionCardPanel->LayoutChildren(false);
    }
}
