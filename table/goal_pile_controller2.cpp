#include "table/goal_pile_controller2.h"

#include <algorithm>
#include <cstdint>

#include "platform/engine/game_object.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "table/cards/card_controller2.h"
#include "table/cards/horizontal_card_layout2.h"
#include "table/goal_hint.h"
#include "table/label_place.h"
#include "table/look/table_look.h"
#include "table/pile_cards.h"

Marlix::PlayerStatePtr GoalPileController2::Owner() const {
    return table != nullptr ? table->Game().GetPlayerState(seat) : nullptr;
}

void GoalPileController2::SynchronizeUI(const Marlix::PhaseGoalPtr& goal,
                                        const Marlix::CardList* cards) {
    pile = cards;
    currentGoal = goal;
    if (goal == nullptr) {
        gameObject().SetActive(false);
        return;
    }
    if (labelGoal) {
        labelGoal->text = goal->ToString();
    }
    if (cards == nullptr || !cardContainer || table == nullptr) {
        return;
    }
    const Marlix::PlayerStatePtr owner = Owner();
    // Only the local player's own groups move, in the local turn, until the phase is laid down.
    const bool ownTurn = IsLocalSeat() && table->LocalTurnOpen();
    const bool disableDrag = !ownTurn || owner == nullptr || owner->PhaseCompleted;
    gameObject().SetActive(true);
    if (labelGoal && IsLocalSeat() && owner != nullptr && !owner->PhaseCompleted) {
        // While the phase is collected the row says what it still lacks.
        const std::string hint = vorra::table::GoalHint(*goal, *cards);
        if (!hint.empty()) {
            labelGoal->text += "  \xC2\xB7  " + hint;
        }
    }
    const std::vector<CardController2*> objects = table->GetCardObjects(*cards, false, disableDrag);
    vorra::table::ShowPileCards(*cardContainer, objects, firstLayout);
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
    const Marlix::PlayerStatePtr owner = Owner();
    const bool covered = pile != nullptr && !pile->empty() && IsLocalSeat() && owner != nullptr &&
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

Marlix::Move GoalPileController2::MoveFor(CardController2& card, int32_t index) const {
    const Marlix::PlayerStatePtr owner = Owner();
    // The local player collects into the own rows until the phase is laid down; every other drop
    // on a row is a hit, which goes to the front when the card takes the row's first place.
    if (IsLocalSeat() && owner != nullptr && !owner->PhaseCompleted) {
        return Marlix::Move::PutIntoGoal(card.Card(), group, index);
    }
    return Marlix::Move::Hit(card.Card(), seat, group,
                             index == 0 ? Marlix::GroupEnd::Front : Marlix::GroupEnd::Back);
}

std::optional<Marlix::Move> GoalPileController2::MoveFor(CardController2& card) const {
    const Marlix::Move atEnd = MoveFor(card, Marlix::Move::AT_END);
    if (table == nullptr || table->LocalRefusal(atEnd) == Marlix::MoveRefusal::None) {
        return atEnd;
    }
    const Marlix::Move atFront = MoveFor(card, 0);
    return table->LocalRefusal(atFront) == Marlix::MoveRefusal::None ? atFront : atEnd;
}

bool GoalPileController2::CanEnter(CardController2& card) {
    if (table == nullptr || card.Card() == nullptr) {
        return false;
    }
    // A hit may go to either end; the row accepts the card when one of them takes it.
    return table->LocalRefusal(*MoveFor(card)) == Marlix::MoveRefusal::None;
}

void GoalPileController2::OnCardEnter(CardController2& card) {
    (void)card;
}

void GoalPileController2::OnCardOver(CardController2& card) {
    if (!cardContainer || pile == nullptr || table == nullptr) {
        return;
    }
    const Marlix::PlayerStatePtr owner = Owner();
    vorra::engine::Transform& placeholder = card.Placeholder().transform();
    if (owner == nullptr || !owner->PhaseCompleted) {
        cardContainer->InsertChild(placeholder, card.transform().position());
        return;
    }
    const bool canAppend =
        table->LocalRefusal(MoveFor(card, Marlix::Move::AT_END)) == Marlix::MoveRefusal::None;
    const bool canPrepend = table->LocalRefusal(MoveFor(card, 0)) == Marlix::MoveRefusal::None;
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
    if (table == nullptr || card.Card() == nullptr) {
        return;
    }
    table->PlayLocalMove(MoveFor(card, vorra::table::DropIndex(card, cardContainer.get())));
}

void GoalPileController2::OnCardExit(CardController2& card) {
    if (card.HasPlaceholder()) {
        card.Placeholder().transform().SetParent(nullptr, true);
    }
    if (cardContainer) {
        cardContainer->LayoutChildren(false);
    }
}
