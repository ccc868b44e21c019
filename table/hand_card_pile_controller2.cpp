#include "table/hand_card_pile_controller2.h"

#include <cstdint>
#include <string>

#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "table/cards/card_controller2.h"
#include "table/cards/horizontal_card_layout2.h"
#include "table/pile_cards.h"

void HandCardPileController2::SetCards(const std::vector<CardController2*>& childs) {
    if (!cardContainer) {
        return;
    }
    // The first deal spreads out from the middle of the hand area.
    vorra::table::ShowPileCards(*cardContainer, childs, firstLayout);
}

std::optional<Marlix::Move> HandCardPileController2::MoveFor(CardController2& card) const {
    if (!playersHandcards) {
        return std::nullopt;
    }
    return Marlix::Move::TakeIntoHand(card.Card());
}

bool HandCardPileController2::CanEnter(CardController2& card) {
    const std::optional<Marlix::Move> move = MoveFor(card);
    return table != nullptr && card.Card() != nullptr && move &&
           table->LocalRefusal(*move) == Marlix::MoveRefusal::None;
}

void HandCardPileController2::OnCardEnter(CardController2& card) {
    (void)card;
}

void HandCardPileController2::OnCardOver(CardController2& card) {
    if (playersHandcards && table != nullptr && table->LocalTurnOpen() && cardContainer) {
        cardContainer->InsertChild(card.Placeholder().transform(), card.transform().position());
    }
}

void HandCardPileController2::OnCardDrop(CardController2& card) {
    // Dropped before the row placed the placeholder, the card goes to the end of the hand.
    const int32_t index = vorra::table::DropIndex(card, cardContainer.get());
    if (card.HasPlaceholder()) {
        card.Placeholder().transform().SetParent(nullptr, true);
    }
    // As the seat's InsertHandcard: the card leaves wherever it lies for the hand.
    if (table != nullptr && card.Card() != nullptr) {
        table->PlayLocalMove(Marlix::Move::TakeIntoHand(card.Card(), index));
    }
}

void HandCardPileController2::OnCardExit(CardController2& card) {
    (void)card;
    std::string line = "OnCardExit ";
    line += gameObject().name();
    vorra::Log::Info(line);
    if (cardContainer) {
        cardContainer->LayoutChildren(false);
    }
}
