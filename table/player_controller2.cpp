#include "table/player_controller2.h"

#include <string>

#include "model/phase.h"
#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "screens/localisation.h"
#include "screens/texts/i18n_text.h"
#include "table/cards/card_controller2.h"
#include "table/cards/staple_layout.h"
#include "table/game_controller2.h"
#include "table/goal_pile_controller2.h"
#include "table/hand_card_pile_controller2.h"
#include "table/pile_cards.h"

Marlix::GameStatePtr PlayerController2::GameState() const {
    return GameController2::GameStateStastic();
}

Marlix::PlayerStatePtr PlayerController2::PlayerState() const {
    return GameState()->GetPlayerState(playerIndex);
}

bool PlayerController2::IsPlayerOnTurn() const {
    return playerIndex == GameState()->currentPlayerIndex;
}

void PlayerController2::ConfigPlayerUI(const Marlix::PlayerStatePtr& state) {
    if (state == nullptr) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    const Marlix::PhasePtr& phase = state->CurrentPhase;
    if (secondGoal) {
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
    const Marlix::GameStatePtr state = GameState();
    const Marlix::PlayerStatePtr player = state->GetPlayerState(playerIndex);
    if (player == nullptr) {
        gameObject().SetActive(false);
        return;
    }
    if (phaseCompletedInidicator) {
        phaseCompletedInidicator->SetActive(player->PhaseCompleted);
    }
    if (labelPhaseName) {
        std::string label(I18nText::GetI18nString("phase"));
        label += ' ';
        label += std::to_string(player->currentPhaseNumber + 1);
        labelPhaseName->text = label;
    }
    if (labelPlayerName) {
        labelPlayerName->text = vorra::screens::PlayerName(player->Name);
    }
    GameController2* table = gameController.get();
    // The local hand moves only while the local turn is open; once it has ended (the routine
    // is about to pass the turn) the cards stay where they are.
    const bool disableDrag = playerIndex != 0 || state->currentPlayerIndex != 0 ||
                             (table != nullptr && !table->LocalTurnOpen());
    if (handCards && table != nullptr) {
        handCards->SetCards(
            table->GetCardObjects(player->HandCards, showHandCardsBackside, disableDrag));
    }
    const Marlix::PhasePtr& phase = player->CurrentPhase;
    if (firstGoal) {
        firstGoal->SynchronizeUI(phase ? phase->FirstGoal : nullptr, &player->FirstGroup);
    }
    if (secondGoal) {
        secondGoal->SynchronizeUI(phase ? phase->SecondGoal : nullptr, &player->SecondGroup);
    }
    if (IsLocalPlayer()) {
        const Marlix::PlayerStatePtr onTurn = state->CurrentPlayerState();
        if (onTurn == nullptr || onTurn->PhaseCompleted || onTurn->CurrentPhase == nullptr) {
            ShowConfirmPhaseCompleteDialog(false);
        } else {
            ShowConfirmPhaseCompleteDialog(
                onTurn->CurrentPhase->IsGoalReached(onTurn->FirstGroup, onTurn->SecondGroup));
        }
    }
    if (player->ActionCard && table != nullptr && actionCardPanel) {
        CardController2& skip = table->GetCardObjectForCard(player->ActionCard, false);
        skip.dragDisabled = true;
        actionCardPanel->SetCards({&skip});
        actionCardPanel->LayoutChildren(true);
    }
}

void PlayerController2::ShowConfirmPhaseCompleteDialog(bool show) {
    if (phaseCompleteDialog) {
        phaseCompleteDialog->SetBool("hidden", !show);
    }
}

void PlayerController2::PhaseCompleteConfirmed() {
    const Marlix::PlayerStatePtr player = PlayerState();
    if (player == nullptr) {
        return;
    }
    player->PhaseCompleted = true;
    if (gameController) {
        gameController->SynchronizeUI();
    }
}

void PlayerController2::InsertHandcard(CardController2& card, int32_t positionInThePile) {
    const Marlix::GameStatePtr state = GameState();
    const Marlix::PlayerStatePtr player = state->GetPlayerState(playerIndex);
    const Marlix::CardPtr moved = card.Card();
    if (player == nullptr || moved == nullptr) {
        return;
    }
    state->RemoveCard(moved);
    vorra::table::InsertCard(player->HandCards, moved, positionInThePile);
    if (gameController) {
        gameController->SynchronizeUI();
    }
}

bool PlayerController2::CanEnter(CardController2& card) {
    const Marlix::GameStatePtr state = GameState();
    const Marlix::PlayerStatePtr player = state->GetPlayerState(playerIndex);
    const Marlix::CardPtr& dragged = card.Card();
    // Giving a skip away ends the local turn, so it counts only once per turn.
    const bool turnOpen = gameController && gameController->LocalTurnOpen();
    return playerIndex != 0 && player != nullptr && turnOpen && state->cardDrawn &&
           dragged != nullptr && dragged->IsSkipCard() && player->ActionCard == nullptr;
}

void PlayerController2::OnCardEnter(CardController2& card) {
    if (actionCardPanel) {
        actionCardPanel->InsertChild(card.Placeholder().transform(), card.transform().position());
    }
}

void PlayerController2::OnCardOver(CardController2& card) {
    (void)card;
}

void PlayerController2::OnCardDrop(CardController2& card) {
    if (gameController) {
        gameController->GiveActionCardToPlayer(playerIndex, card.Card());
    }
}

void PlayerController2::OnCardExit(CardController2& card) {
    if (card.HasPlaceholder()) {
        card.Placeholder().transform().SetParent(nullptr, true);
    }
    if (actionCardPanel) {
        actionCardPanel->LayoutChildren(false);
    }
}
