#pragma once

#include <algorithm>
#include <vector>

#include "model/card.h"

// List operations that use the list's element equality, which for cards is equality of Id.
namespace Marlix {

inline bool ElementEquals(const CardPtr& a, const CardPtr& b) {
    return SameCard(a, b);
}
template <typename T>
bool ElementEquals(const T& a, const T& b) {
    return a == b;
}

inline int ListIndexOf(const CardList& list, const CardPtr& item) {
    // The same as comparing with SameCard, with the item's id read once.
    if (item == nullptr) {
        return -1;
    }
    const int32_t id = item->Id;
    for (size_t i = 0; i < list.size(); i++) {
        if (list[i] != nullptr && list[i]->Id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

template <typename T>
int ListIndexOf(const std::vector<T>& list, const T& item) {
    for (size_t i = 0; i < list.size(); i++) {
        if (ElementEquals(list[i], item)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

template <typename T>
bool ListContains(const std::vector<T>& list, const T& item) {
    return ListIndexOf(list, item) >= 0;
}

// Removes the first element equal to the item; answers whether one was removed.
template <typename T>
bool ListRemove(std::vector<T>& list, const T& item) {
    const int index = ListIndexOf(list, item);
    if (index < 0) {
        return false;
    }
    list.erase(list.begin() + index);
    return true;
}

// Sorts by ascending card value, equal values keeping their order. An insertion sort: hands are
// short, and unlike std::stable_sort it never allocates.
template <typename T, typename CardOf>
void StableSortByValue(std::vector<T>& items, CardOf cardOf) {
    for (size_t i = 1; i < items.size(); i++) {
        T item = std::move(items[i]);
        const int32_t value = cardOf(item).Value;
        size_t j = i;
        while (j > 0 && cardOf(items[j - 1]).Value > value) {
            items[j] = std::move(items[j - 1]);
            j--;
        }
        items[j] = std::move(item);
    }
}

inline void StableSortByValue(CardList& cards) {
    StableSortByValue(cards, [](const CardPtr& card) -> const Card& { return *card; });
}

}  // namespace Marlix
