#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/pointer_events.h"
#include "platform/engine/prefab.h"
#include "table/table_link.h"

class CardController2;
class StapleLayout;

// The endless stock: one face-down card that stands for it, pulses while the local player
// has to draw, and draws a card when tapped in the local turn. Its rectangle is where new card
// objects first appear.
class StockPileController2 final : public vorra::engine::Component,
                                   public vorra::engine::IPointerDownHandler {
  public:
    vorra::table::TableLink* table = nullptr;
    // The table's card template, copied into the deck card.
    vorra::engine::Prefab cardTemplate;
    vorra::engine::Ref<StapleLayout> cardContainer;
    vorra::engine::Ref<CardController2> deckCard;

    void Start() override;
    void SynchronizeUI();
    void OnPointerDown(vorra::engine::PointerEventData& data) override;
};
