#pragma once

#include <cstdint>
#include <vector>

#include "model/card.h"
#include "model/phase_goal.h"

namespace Marlix {

// What a collected goal row still lacks to meet its goal, so that the player can be told why
// the phase cannot be confirmed yet. The row is read in its order, as the goal reads it.
struct GoalShortfall {
    enum class Problem {
        // The row meets the goal.
        None,
        // The cards agree; more are needed (moreCards).
        TooFew,
        // A set's number cards show two different numbers; a same-colour group's two colours.
        MixedKeys,
        // A run shows a number twice.
        RepeatedNumber,
        // A run's cards would do, but not in this order: the row must run upwards.
        OutOfOrder,
        // Only jokers: a group needs at least one number card.
        NoNumberCard,
        // A skip card lies in the row.
        SkipCard,
    };

    Problem problem = Problem::None;
    // TooFew: how many cards are still missing.
    int32_t moreCards = 0;
    // TooFew, for a run: the numbers missing between its number cards, ascending (a joker
    // stands for the number of its place in the row).
    std::vector<int32_t> gaps;
};

GoalShortfall ShortfallOf(const PhaseGoal& goal, const CardList& row);

}  // namespace Marlix
