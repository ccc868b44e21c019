#pragma once

class CardController2;

// A drop receiver: a component on an object with a BoxCollider2D on
// vorra::table::RECEIVER_LAYER that a dragged card asks whether it may land there. The hand
// pile, the seats, the goal piles and the discard pile implement it; the receivers show the
// card's placeholder where it would land and apply the move on drop.
class ICardReceiver {
  public:
    virtual ~ICardReceiver() = default;
    // Whether the card may be dropped here now.
    virtual bool CanEnter(CardController2& card) = 0;
    // The card has come over this receiver.
    virtual void OnCardEnter(CardController2& card) = 0;
    // The card has moved while over this receiver.
    virtual void OnCardOver(CardController2& card) = 0;
    // The card was released over this receiver: apply the move.
    virtual void OnCardDrop(CardController2& card) = 0;
    // The card has left this receiver, or the receiver no longer accepts it.
    virtual void OnCardExit(CardController2& card) = 0;
};
