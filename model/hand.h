#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>

#include "model/card.h"
#include "model/card_list.h"
#include "model/hand_profile.h"

namespace Marlix {

// A player's hand: its cards in order and their count table (HandProfile), which every change
// of the hand keeps up to date, so the computer's decisions read it instead of counting the cards
// at every step. The cards are read as a list; they change only through the members below, so
// the table cannot fall behind them. A card must not change its value or colour while in a hand
// (only laid-down groups are frozen). A null card (only in hand-made data) is not counted.
class Hand {
  public:
    Hand() = default;

    // Takes the cards over and counts them.
    Hand& operator=(CardList cards) {
        cards_ = std::move(cards);
        profile_ = HandProfile();
        for (const CardPtr& card : cards_) {
            Count(card, 1);
        }
        return *this;
    }

    const CardList& Cards() const { return cards_; }
    // The hand is read wherever a list of cards is.
    operator const CardList&() const { return cards_; }  // NOLINT(google-explicit-constructor)
    const HandProfile& Profile() const { return profile_; }

    size_t size() const { return cards_.size(); }
    bool empty() const { return cards_.empty(); }
    CardList::const_iterator begin() const { return cards_.begin(); }
    CardList::const_iterator end() const { return cards_.end(); }
    const CardPtr& operator[](size_t index) const { return cards_[index]; }
    const CardPtr& front() const { return cards_.front(); }
    const CardPtr& back() const { return cards_.back(); }

    void reserve(size_t capacity) { cards_.reserve(capacity); }
    void push_back(CardPtr card) {
        Count(card, 1);
        cards_.push_back(std::move(card));
    }
    // Puts the card before the one at the index (at the end for the size).
    void insert(size_t index, CardPtr card) {
        Count(card, 1);
        cards_.insert(cards_.begin() + static_cast<std::ptrdiff_t>(index), std::move(card));
    }
    // Takes out the card at the index and answers it.
    CardPtr erase(size_t index) {
        const auto at = cards_.begin() + static_cast<std::ptrdiff_t>(index);
        CardPtr card = std::move(*at);
        cards_.erase(at);
        Count(card, -1);
        return card;
    }
    void pop_back() { erase(cards_.size() - 1); }
    // Takes out the first card with the card's id; answers whether there was one.
    bool Remove(const CardPtr& card) {
        const int index = ListIndexOf(cards_, card);
        if (index < 0) {
            return false;
        }
        erase(static_cast<size_t>(index));
        return true;
    }
    void clear() {
        cards_.clear();
        profile_ = HandProfile();
    }
    // Reorders the cards; the counts stay as they are.
    // By ascending value, equal values keeping their order.
    void SortByValue() { StableSortByValue(cards_); }
    // By the order, equal cards keeping theirs.
    template <typename Less>
    void StableSort(Less less) {
        std::stable_sort(cards_.begin(), cards_.end(), less);
    }

  private:
    void Count(const CardPtr& card, int32_t delta) {
        if (card != nullptr) {
            profile_.Add(*card, delta);
        }
    }

    CardList cards_;
    HandProfile profile_;
};

}  // namespace Marlix
