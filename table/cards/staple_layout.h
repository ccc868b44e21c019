#pragma once

#include <vector>

#include "platform/engine/object.h"
#include "table/cards/base_layout2.h"
#include "table/cards/card_controller2.h"

// A stack of cards on one spot (the discard pile, the stock, the seats' skip cards, the served
// skips): every card fills the area, the last child on top. Cards that lie wholly under a
// resting opaque card above them are covered (CardController2::SetCovered), so a long pile
// draws as one card; a card uncovers as soon as the cards above it move or it leaves the stack.
class StapleLayout : public BaseLayout2 {
  public:
    void LateUpdate() override;
    void OnDisable() override;
    void LayoutChildren(bool animate) override;
    // Puts the child on top of the stack (the position is not used).
    void InsertChild(vorra::engine::Transform& child, vorra::engine::Vector3 pos) override;

  private:
    void UncoverAll();

    std::vector<vorra::engine::Ref<CardController2>> covered_;
};
