#pragma once

namespace vorra::engine {
class Transform;
}

class CardController2;

// What a dragged card needs from the table without knowing the table's controller: the
// container that lifts a dragged card above everything else, the synchronisation that sends
// a card released over nothing back to its place, and word of a drag's start and end, so the
// table can mark where the card may go. The table hands itself to each card object it makes.
class ICardTable {
  public:
    virtual ~ICardTable() = default;
    virtual vorra::engine::Transform& DraggedCardContainer() = 0;
    // Rebuilds the whole table from the game state; false when the round has ended and the
    // result is showing (the table controller's own answer, so it implements this directly).
    virtual bool SynchronizeUI() = 0;
    // A drag of the card began, or ended (dropped or not).
    virtual void CardDragStarted(CardController2& card) { (void)card; }
    virtual void CardDragEnded(CardController2& card) { (void)card; }
    // The card was clicked twice in quick succession.
    virtual void CardDoubleClicked(CardController2& card) { (void)card; }
    // The card was released where no receiver takes it: it goes back to its place.
    virtual void CardReleasedOverNothing(CardController2& card) {
        (void)card;
        SynchronizeUI();
    }
};

namespace vorra::table {
using ::ICardTable;
}
