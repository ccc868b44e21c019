#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "model/card.h"
#include "model/hand_profile.h"

namespace Marlix {

// A set of positions of a hand: bit i stands for the card at position i.
using PositionSet = uint64_t;

struct GroupPositions;

// Where the number cards of a hand lie, by value and by colour, and how many jokers it holds. With
// it a candidate group of the hand is a set of positions, which the choice of the groups to lay
// down compares and takes away without building lists. Only hands of at most 64 cards in the
// generated ranges, whose cards all have different ids, have positions: for them a card found by
// its id (as the list operations find cards) is the card at its position.
struct HandPositions {
    static constexpr size_t MAX_CARDS = 64;

    std::array<PositionSet, HandProfile::MAX_VALUE + 1> byValue{};
    std::array<PositionSet, HandProfile::COLOR_LIMIT> byColor{};
    PositionSet numbers = 0;
    // The jokers' positions, and how many they are.
    PositionSet wild = 0;
    int32_t jokers = 0;

    // The hand without a candidate group's number cards and without as many of its jokers as
    // the group takes (the first ones: which jokers a group holds never changes a choice).
    HandPositions Without(const GroupPositions& group) const;

    // Nothing for a hand that has no positions (see above).
    static std::optional<HandPositions> Of(const CardList& cards);
};

// A candidate group as positions of the hand: its number cards, and how many jokers it takes.
// Which of the hand's jokers a group holds never changes the choice of the groups to lay down;
// only the lists of the chosen groups, which the goals' own searches build, tell.
struct GroupPositions {
    PositionSet numbers = 0;
    int32_t jokers = 0;
};

// The candidate groups of a goal in a hand, in the order the goal's search gives them; a goal
// has at most one group for each value or colour.
struct GroupPositionList {
    std::array<GroupPositions, HandProfile::COLOR_LIMIT> groups{};
    size_t size = 0;

    void Add(const GroupPositions& group) { groups[size++] = group; }
};

// A candidate group's cards in the order the goal's search lists them, as positions of the hand.
struct GroupSlots {
    std::array<uint8_t, HandPositions::MAX_CARDS> at{};
    size_t size = 0;

    void Add(int32_t position) { at[size++] = static_cast<uint8_t>(position); }
};

// The groups of a lay-down as positions of the hand, each in the order of its list.
struct LayDownPositions {
    GroupSlots first;
    GroupSlots second;
};

// The position of the joker that comes `index`-th (from 0) in hand order.
int32_t NthJoker(const HandPositions& hand, int32_t index);

}  // namespace Marlix
