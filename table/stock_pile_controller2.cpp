/*
 * Shows the stock as one face-down card, makes it pulse when the local player has to draw, and
 * turns a tap into a draw move. Start creates that card, and until it has done so SynchronizeUI
 * has nothing to update and returns.
 */
#include "table/stock_pile_controller2.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "table/cards/card_controller2.h"
#include "table/cards/staple_layout.h"

void StockPileController2::Start() {
    if (!cardContainer || !cardTemplate.valid()) {
        return;
    }
    vorra::engine::Transform& stack = cardContainer->transform();
    vorra::engine::GameObject& deck = engine().Instantiate(cardTemplate, &stack);
    deck.SetName("StockCard");
    deckCard = deck.GetComponent<CardController2>();
    if (!deckCard) {
        return;
    }
    deckCard->SetShowBackside(true);
    deckCard->dragDisabled = true;
    deck.transform().SetPosition(stack.position());
    cardContainer->SetCards({deckCard.get()});
    cardContainer->LayoutChildren(false);
}

void StockPileController2::SynchronizeUI() {
    if (!deckCard || table == nullptr) {
        return;
    }
    const Marlix::GameState& state = table->Game();
    const Marlix::PlayerStatePtr local = state.GetPlayerState(0);
    // A player who holds a skip card is not prompted to draw, and cardDrawn ends the pulse once
    // the draw is made.
    deckCard->SetPulsate(state.currentPlayerIndex == 0 && local != nullptr &&
                         local->ActionCard == nullptr && !state.cardDrawn);
}

void StockPileController2::OnPointerDown(vorra::engine::PointerEventData& data) {
    (void)data;
    if (table == nullptr || table->Game().currentPlayerIndex != 0) {
        return;
    }
    // Only the turn is tested above; a second draw is left for PlayLocalMove to refuse.
    table->PlayLocalMove(Marlix::Move::DrawFromStock());
}
