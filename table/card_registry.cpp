/*
 * Maps card ids to the scene objects that draw them, through objects_, which holds plain pointers
 * and owns nothing. ObjectFor is the usual way in: a known id is redrawn in place, an unknown one
 * goes to Create. SetFactory must come before the first such creation.
 */
#include "table/card_registry.h"

#include <stdexcept>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "table/cards/card_controller2.h"

CardController2& CardRegistry::ObjectFor(const Marlix::CardPtr& card, bool backside) {
    const auto found = objects_.find(card->Id);
    if (found == objects_.end()) {
        return Create(card);
    }
    CardController2& object = *found->second;
    object.SetCard(card);
    object.SetPulsate(false);
    object.SetShowBackside(backside);
    return object;
}

CardController2& CardRegistry::Create(const Marlix::CardPtr& card) {
    // Checked before anything else, so a missing factory leaves objects_ unchanged.
    if (!create_) {
        throw std::logic_error("the card registry has no factory");
    }
    CardController2& object = create_();
    object.SetCard(card);
    object.SetShowBackside(false);
    object.gameObject().SetName(card->ToString());
    objects_[card->Id] = &object;
    return object;
}

std::vector<CardController2*> CardRegistry::ObjectsFor(const Marlix::CardList& pile, bool backside,
                                                       bool disableDrag) {
    std::vector<CardController2*> objects;
    objects.reserve(pile.size());
    for (const Marlix::CardPtr& card : pile) {
        CardController2& object = ObjectFor(card, backside);
        // An object just made by Create is face up, so the wanted side is set again here.
        object.SetShowBackside(backside);
        object.dragDisabled = disableDrag;
        objects.push_back(&object);
    }
    return objects;
}

void CardRegistry::Refresh(const Marlix::CardList& cards) {
    for (const Marlix::CardPtr& card : cards) {
        // Cards without an object yet get one here too, as ObjectFor creates them.
        ObjectFor(card, false);
    }
}

CardController2* CardRegistry::Forget(int32_t cardId) {
    const auto found = objects_.find(cardId);
    if (found == objects_.end()) {
        return nullptr;
    }
    // Read before the erase, which invalidates the iterator.
    CardController2* object = found->second;
    objects_.erase(found);
    return object;
}

void CardRegistry::GatherUnder(vorra::engine::Transform& container) {
    for (auto& [id, card] : objects_) {
        card->transform().SetParent(&container, true);
    }
}
