#include "table/goal_pile_controller2.h"

#include <algorithm>
#include <cstdint>

#include "platform/engine/game_object.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "table/cards/card_controller2.h"
#include "table/cards/horizontal_card_layout2.h"
#include "table/game_controller2.h"
#include "table/look/table_look.h"
#include "table/pile_cards.h"
#include "table/player_controller2.h"
#include "table/table_fitter.h"

namespace {

Marlix::PlayerStatePtr LocalPlayer() {
    return GameController2::GameStateStastic()->GetPlayerState(0);
}

}  // namespace

void GoalPileController2::SynchronizeUI(const Marlix::PhaseGoalPtr& goal, Marlix::CardList* group) {
    pile = group;
    currentGoal = goal;
    if (goal == nullptr) {
        gameObject().SetActive(false);
        return;
    }
    if (labelGoal) {
        labelGoal->text = goal->ToString();
    }
    if (group == nullptr || !playerController || !cardContainer) {
        return;
    }
    const Marlix::PlayerStatePtr owner = playerController->PlayerState();
    // Only the local player's own groups move, in the local turn, until the phase is laid down.
    const bool ownTurn = playerController->IsLocalPlayer() && vorra::table::LocalTurnOpen();
    const bool disableDrag = !ownTurn || owner == nullptr || owner->PhaseCompleted;
    gameObject().SetActive(true);
    GameController2* table = playerController->gameController.get();
    if (table == nullptr) {
        return;
    }
    const std::vector<CardController2*> cards = table->GetCardObjects(*group, false, disableDrag);
    vorra::table::ShowPileCards(*cardContainer, cards, firstLayout);
    PlaceLabel();
}

void GoalPileController2::SetLabelArea(const vorra::engine::Rect& row, float size) {
    labelRow_ = row;
    labelSize_ = size;
    PlaceLabel();
}

void GoalPileController2::PlaceLabel() {
    if (!labelGoal || labelSize_ <= 0) {
        return;
    }
    vorra::engine::Transform& label = labelGoal->transform();
    // Only the local player, collecting a phase, needs the goal once cards cover the row; laid
    // groups show what they are by their cards.
    const Marlix::PlayerStatePtr owner =
        playerController ? playerController->PlayerState() : nullptr;
    const bool covered = pile != nullptr && !pile->empty() && playerController &&
                         playerController->IsLocalPlayer() && owner != nullptr &&
                         !owner->PhaseCompleted;
    if (labelTag) {
        labelTag->SetActive(covered);
    }
    const vorra::engine::Vector2 centre = labelRow_.center();
    if (!covered) {
        vorra::table::PlaceLabel(&labelGoal->gameObject(), centre, labelRow_.width, labelSize_);
        return;
    }
    const float size = std::min(labelSize_ * 0.75f, labelRow_.height * 0.3f);
    // DejaVu Sans averages a little over half an em per character.
    float characters = 0;
    for (const char c : labelGoal->text) {
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1.0f : 0.0f;
    }
    const float width = std::min(characters * size * 0.6f + size, labelRow_.width);
    const float height = size * 1.4f;
    const float inset = size * 0.2f;
    const vorra::engine::Vector2 at{labelRow_.xMax() - inset - width / 2,
                                    labelRow_.yMax() - inset - height / 2};
    // In front of every resting card of the row, behind a dragged or flying one.
    label.SetPosition({at.x, at.y, vorra::table::CARD_Z_NEAREST - 3});
    label.SetRect({width, height});
    labelGoal->fontSize = size;
    if (labelTag) {
        vorra::engine::Transform& tag = labelTag->transform();
        tag.SetPosition({at.x, at.y, vorra::table::CARD_Z_NEAREST - 2});
        if (auto* sprite = labelTag->GetComponent<vorra::engine::SpriteRenderer>()) {
            const vorra::engine::Vector2 spriteSize =
                sprite->sprite ? sprite->sprite->size : vorra::engine::Vector2{1, 1};
            tag.SetLocalScale({width / spriteSize.x, height / spriteSize.y, 1});
        }
    }
}

bool GoalPileController2::CanEnter(CardController2& card) {
    const Marlix::CardPtr& dragged = card.Card();
    if (dragged == nullptr || dragged->IsSkipCard() || pile == nullptr || !currentGoal ||
        !playerController || !vorra::table::LocalTurnOpen()) {
        return false;
    }
    const Marlix::PlayerStatePtr local = LocalPlayer();
    const Marlix::PlayerStatePtr owner = playerController->PlayerState();
    if (owner == nullptr || local == nullptr) {
        return false;
    }
    if (!playerController->IsLocalPlayer() && !local->PhaseCompleted) {
        return false;
    }
    if (owner->PhaseCompleted) {
        return currentGoal->CanAddCardToGroup(*pile, dragged);
    }
    return playerController->IsLocalPlayer();
}

void GoalPileController2::OnCardEnter(CardController2& card) {
    (void)card;
}

void GoalPileController2::OnCardOver(CardController2& card) {
    if (!cardContainer || !playerController || pile == nullptr || !currentGoal) {
        return;
    }
    const Marlix::PlayerStatePtr owner = playerController->PlayerState();
    vorra::engine::Transform& placeholder = card.Placeholder().transform();
    if (owner == nullptr || !owner->PhaseCompleted) {
        cardContainer->InsertChild(placeholder, card.transform().position());
        return;
    }
    const Marlix::CardPtr& dragged = card.Card();
    const bool canAppend = currentGoal->CanAppendToGroup(*pile, dragged);
    const bool canPrepend = currentGoal->CanPrependToGroup(*pile, dragged);
    bool last = canAppend;
    if (canAppend && canPrepend) {
        // The card goes to the side of the group it is dragged to.
        last = cardContainer->transform().position().x < card.transform().position().x;
    }
    if (last) {
        cardContainer->AppendChild(placeholder);
    } else {
        cardContainer->PrependChild(placeholder);
    }
}

void GoalPileController2::OnCardDrop(CardController2& card) {
    const Marlix::CardPtr dragged = card.Card();
    if (pile == nullptr || dragged == nullptr) {
        return;
    }
    const int32_t index = vorra::table::DropIndex(card, cardContainer.get());
    Marlix::CardList* group = pile;
    GameController2::GameStateStastic()->RemoveCard(dragged);
    vorra::table::InsertCard(*group, dragged, index);
    if (playerController && playerController->gameController) {
        playerController->gameController->SynchronizeUI();
    }
}

void GoalPileController2::OnCardExit(CardController2& card) {
    if (card.HasPlaceholder()) {
        card.Placeholder().transform().SetParent(nullptr, true);
    }
    if (cardContainer) {
        cardContainer->LayoutChildren(false);
    }
}
