/*
 * Keeps the discard pile's stack of card objects in step with the model, and turns drops and taps
 * on it into moves for the table. CanEnter asks whether a dragged card could be discarded, its
 * placeholder then marks its place on the stack, and a drop or an exit takes that placeholder out
 * again. The model changes only through PlayLocalMove, never here directly.
 */
#include "table/discard_pile_controller2.h"

#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "table/cards/card_controller2.h"
#include "table/cards/staple_layout.h"
#include "table/pile_cards.h"

namespace {

void SetHighlight(const vorra::engine::Ref<vorra::engine::Animator>& highlighter, bool pulsate,
                  bool on) {
    if (highlighter) {
        highlighter->SetBool("pulsate", pulsate);
        highlighter->SetBool("on", on);
    }
}

// The last child lies on top, so five children give index 4. Null comes back for an empty stack
// and also when the top child has no CardController2.
CardController2* TopCard(const StapleLayout& container) {
    const vorra::engine::Transform& stack = container.transform();
    if (stack.childCount() == 0) {
        return nullptr;
    }
    return stack.GetChild(stack.childCount() - 1)->gameObject().GetComponent<CardController2>();
}

}  // namespace

void DiscardPileController2::SynchronizeUI() {
    if (table == nullptr || !cardContainer) {
        return;
    }
    const Marlix::GameState& state = table->Game();
    const std::vector<CardController2*> cards =
        table->GetCardObjects(state.discardPile.AsList(), false, true);
    vorra::table::ShowPileCards(*cardContainer, cards, firstLayout);
    const Marlix::PlayerStatePtr onTurn = state.CurrentPlayerState();
    // Nothing is offered here on another seat's turn or while seat 0 has a card in its ActionCard
    // slot, so both flags go off.
    if (state.currentPlayerIndex != 0 || onTurn == nullptr || onTurn->ActionCard) {
        SetHighlight(highlighter, false, false);
        return;
    }
    if (!state.cardDrawn) {
        if (CardController2* top = TopCard(*cardContainer)) {
            top->SetPulsate(true);
        }
        return;
    }
    if (highlighter) {
        highlighter->SetBool("pulsate", !state.cardDisposed);
    }
}

std::optional<Marlix::Move> DiscardPileController2::MoveFor(CardController2& card) const {
    return Marlix::Move::Discard(card.Card());
}

bool DiscardPileController2::CanEnter(CardController2& card) {
    // The null check has to come first, as MoveFor builds a discard from whatever card it is
    // given.
    return table != nullptr && card.Card() != nullptr &&
           table->LocalRefusal(*MoveFor(card)) == Marlix::MoveRefusal::None;
}

void DiscardPileController2::OnCardEnter(CardController2& card) {
    if (cardContainer) {
        cardContainer->InsertChild(card.Placeholder().transform(), card.transform().position());
    }
}

void DiscardPileController2::OnCardOver(CardController2& card) {
    (void)card;
}

void DiscardPileController2::OnCardDrop(CardController2& card) {
    // The placeholder leaves the stack before the move, because the move's synchronisation lays
    // the pile out again.
    if (card.HasPlaceholder()) {
        card.Placeholder().transform().SetParent(nullptr, true);
    }
    if (table != nullptr && card.Card() != nullptr) {
        table->PlayLocalMove(Marlix::Move::Discard(card.Card()));
    }
}

void DiscardPileController2::OnCardExit(CardController2& card) {
    if (card.HasPlaceholder()) {
        card.Placeholder().transform().SetParent(nullptr, true);
    }
    if (cardContainer) {
        cardContainer->LayoutChildren(false);
    }
}

void DiscardPileController2::OnPointerDown(vorra::engine::PointerEventData& data) {
    (void)data;
    if (table == nullptr || table->Game().currentPlayerIndex != 0) {
        return;
    }
    // The pulse stops before the draw is tried; a refused draw in an open turn synchronises the
    // table, which can start it again.
    if (cardContainer) {
        if (CardController2* top = TopCard(*cardContainer)) {
            top->SetPulsate(false);
        }
    }
    table->PlayLocalMove(Marlix::Move::DrawFromDiscard());
}
