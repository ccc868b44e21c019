#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/pointer_events.h"
#include "table/cards/card_receiver.h"
#include "table/move_target.h"
#include "table/table_link.h"

namespace vorra::engine {
class Animator;
}

class CardController2;
class StapleLayout;

// The discard pile: shows the model's discard pile as a stack, takes the local player's
// discard (a value card, once per turn) and draws its top card when tapped in the local turn.
class DiscardPileController2 final : public vorra::engine::Component,
                                     public ICardReceiver,
                                     public vorra::engine::IPointerDownHandler,
                                     public vorra::table::MoveTarget {
  public:
    vorra::table::TableLink* table = nullptr;
    vorra::engine::Ref<StapleLayout> cardContainer;
    vorra::engine::Ref<vorra::engine::Animator> highlighter;
    bool firstLayout = true;

    void SynchronizeUI();

    std::optional<Marlix::Move> MoveFor(CardController2& card) const override;
    bool CanEnter(CardController2& card) override;
    void OnCardEnter(CardController2& card) override;
    void OnCardOver(CardController2& card) override;
    void OnCardDrop(CardController2& card) override;
    void OnCardExit(CardController2& card) override;

    void OnPointerDown(vorra::engine::PointerEventData& data) override;
};
