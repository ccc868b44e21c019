#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "model/card.h"

namespace vorra::engine {
class Transform;
}

class CardController2;

// The table's card objects by card id. A model card gets its object the first time it is shown,
// copied from the card template by the factory, and keeps it for the life of the scene. Ordered
// by id, so gathering and claiming run in a fixed order.
class CardRegistry {
  public:
    // Makes a new card object where new cards appear (on the stock).
    using Factory = std::function<CardController2&()>;
    void SetFactory(Factory create) { create_ = std::move(create); }

    // The card's object, given the card again (which redraws it), not pulsing, with that side up.
    CardController2& ObjectFor(const Marlix::CardPtr& card, bool backside);
    CardController2& Create(const Marlix::CardPtr& card);
    // The objects of a pile's cards in list order, with that side up and drag setting.
    std::vector<CardController2*> ObjectsFor(const Marlix::CardList& pile, bool backside,
                                             bool disableDrag);
    // Gives each card's object its card again, face up (after jokers took fixed values).
    void Refresh(const Marlix::CardList& cards);
    // Takes the card's object out of the registry (the caller disposes of it); null when none.
    CardController2* Forget(int32_t cardId);
    // Moves every object under the container, keeping its place on the screen.
    void GatherUnder(vorra::engine::Transform& container);

    const std::map<int32_t, CardController2*>& Objects() const { return objects_; }

  private:
    Factory create_;
    std::map<int32_t, CardController2*> objects_;
};
