#pragma once

#include "table/cards/base_layout2.h"

// A stack of cards on one spot (the discard pile, the stock, the seats' skip cards, the served
// skips): every card fills the area, the last child on top.
class StapleLayout : public BaseLayout2 {
  public:
    void LayoutChildren(bool animate) override;
    // Puts the child on top of the stack (the position is not used).
    void InsertChild(vorra::engine::Transform& child, vorra::engine::Vector3 pos) override;
};
