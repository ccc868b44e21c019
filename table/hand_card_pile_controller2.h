#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "table/cards/card_receiver.h"
#include "table/move_target.h"
#include "table/table_link.h"

class CardController2;
class HorizontalCardLayout2;
class PlayerController2;

// The hand area of a seat: lays the hand's card objects out in a row and, on the local
// player's seat, takes hand cards dropped on it to reorder the hand (or to take a card back
// from an uncompleted goal group).
class HandCardPileController2 final : public vorra::engine::Component,
                                      public ICardReceiver,
                                      public vorra::table::MoveTarget {
  public:
    vorra::engine::Ref<PlayerController2> playerController;
    vorra::table::TableLink* table = nullptr;
    vorra::engine::Ref<HorizontalCardLayout2> cardContainer;
    bool playersHandcards = false;
    bool firstLayout = true;

    void SetCards(const std::vector<CardController2*>& childs);

    // A card taken into the local player's hand; the other hands take none.
    std::optional<Marlix::Move> MoveFor(CardController2& card) const override;
    bool CanEnter(CardController2& card) override;
    void OnCardEnter(CardController2& card) override;
    void OnCardOver(CardController2& card) override;
    void OnCardDrop(CardController2& card) override;
    void OnCardExit(CardController2& card) override;
};
