/*
 * Turns short lists of numbers into hands of cards and turns cards back into plain numbers, so
 * that tests can compare whole groups in one assertion. The builders give out consecutive ids;
 * because cards are equal by id, hands that meet in one test need start ids whose ranges do not
 * overlap. The readers keep the order of the cards.
 */
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "model/card.h"

// Small builders for hands in tests: values 1..12, J (joker), S (skip card); ids count up from
// a start, colours default to 1.
namespace vorra::test {

inline constexpr int J = Marlix::Card::JOCKER_VALUE;
inline constexpr int S = Marlix::Card::SKIP_VALUE;

inline Marlix::CardList Cards(const std::vector<int>& values, int firstId = 1, int color = 1) {
    Marlix::CardList cards;
    int id = firstId;
    for (int value : values) {
        // Jokers and skip cards get colour 5 whatever colour was asked for: Cards({7, J}, 1, 2)
        // gives colours 2 and 5.
        const int cardColor = (value == J || value == S) ? 5 : color;
        cards.push_back(std::make_shared<Marlix::Card>(id++, value, cardColor));
    }
    return cards;
}

// (value, colour) pairs.
inline Marlix::CardList ColoredCards(std::initializer_list<std::pair<int, int>> cards,
                                     int firstId = 1) {
    Marlix::CardList list;
    int id = firstId;
    for (const auto& [value, color] : cards) {
        // The colour is taken as given here, even for a joker or skip card.
        list.push_back(std::make_shared<Marlix::Card>(id++, value, color));
    }
    return list;
}

inline std::vector<int> Values(const Marlix::CardList& cards) {
    std::vector<int> values;
    for (const auto& card : cards) {
        values.push_back(card->Value);
    }
    return values;
}

inline std::vector<int> Ids(const Marlix::CardList& cards) {
    std::vector<int> ids;
    for (const auto& card : cards) {
        ids.push_back(card->Id);
    }
    return ids;
}

inline std::vector<std::vector<int>> GroupIds(const std::vector<Marlix::CardList>& groups) {
    std::vector<std::vector<int>> ids;
    for (const auto& group : groups) {
        ids.push_back(Ids(group));
    }
    return ids;
}

}  // namespace vorra::test
