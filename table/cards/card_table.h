#pragma once

namespace vorra::engine {
class Transform;
}

// What a dragged card needs from the table without knowing the table's controller: the
// container that lifts a dragged card above everything else, and the synchronisation that sends
// a card released over nothing back to its place. The table hands itself to each card object it
// makes.
class ICardTable {
  public:
    virtual ~ICardTable() = default;
    virtual vorra::engine::Transform& DraggedCardContainer() = 0;
    // Rebuilds the whole table from the game state; false when the round has ended and the
    // result is showing (the table controller's own answer, so it implements this directly).
    virtual bool SynchronizeUI() = 0;
};

namespace vorra::table {
using ::ICardTable;
}
