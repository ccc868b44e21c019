/*
 * Tells why a row does not yet meet its goal. ShortfallOf first settles skip cards, rows that
 * already pass and rows of jokers only, then hands the rest to the run check or the keyed one.
 * Both report cards that clash before they count what is missing, since adding cards would not
 * cure a clash.
 */
#include "model/goal_shortfall.h"

#include <algorithm>

namespace Marlix {

namespace {

using Problem = GoalShortfall::Problem;

GoalShortfall Only(Problem problem) {
    GoalShortfall shortfall;
    shortfall.problem = problem;
    return shortfall;
}

GoalShortfall Short(const PhaseGoal& goal, int32_t count) {
    GoalShortfall shortfall;
    shortfall.problem = Problem::TooFew;
    // A row that is already long enough asks for 0 more cards, not a negative number.
    shortfall.moreCards = std::max(goal.neededLenght - count, 0);
    return shortfall;
}

GoalShortfall KeyedShortfall(const PhaseGoal& goal, const CardList& row) {
    const bool byValue = goal.Kind() == GoalKind::Set;
    const Card* first = nullptr;
    for (const CardPtr& card : row) {
        if (card->IsWildCard()) {
            continue;
        }
        if (first == nullptr) {
            first = card.get();
        } else if ((byValue ? card->Value : card->color) !=
                   (byValue ? first->Value : first->color)) {
            return Only(Problem::MixedKeys);
        }
    }
    return Short(goal, static_cast<int32_t>(row.size()));
}

GoalShortfall RunShortfall(const PhaseGoal& goal, const CardList& row) {
    std::vector<int32_t> values;
    for (const CardPtr& card : row) {
        if (!card->IsWildCard()) {
            values.push_back(card->Value);
        }
    }
    const auto size = static_cast<int32_t>(row.size());
    if (values.empty()) {
        return Short(goal, size);
    }
    // Sorting the copied values brings equal numbers together wherever they lie, so 5, 3, 5 is
    // told as a repeat and not as a wrong order.
    std::sort(values.begin(), values.end());
    if (std::adjacent_find(values.begin(), values.end()) != values.end()) {
        return Only(Problem::RepeatedNumber);
    }
    // The number cards must rise along the row by at least a step a place; a joker between two
    // of them takes the number that follows the one before it, so the numbers left out are those
    // just below the higher card.
    GoalShortfall shortfall;
    shortfall.problem = Problem::TooFew;
    int32_t firstValue = -1;
    int32_t firstPlace = -1;
    int32_t previous = -1;
    int32_t previousPlace = -1;
    for (int32_t place = 0; place < size; place++) {
        const Card& card = *row[static_cast<size_t>(place)];
        if (card.IsWildCard()) {
            continue;
        }
        if (previous >= 0) {
            if (card.Value - previous < place - previousPlace) {
                return Only(Problem::OutOfOrder);
            }
            // For 3, joker, 7 the joker stands for 4, so the loop starts at 3 + 2 and adds 5 and
            // 6.
            for (int32_t value = previous + (place - previousPlace); value < card.Value; value++) {
                shortfall.gaps.push_back(value);
            }
        } else {
            firstValue = card.Value;
            firstPlace = place;
        }
        previous = card.Value;
        previousPlace = place;
    }
    // Jokers before the first number or after the last stand for the numbers there, which
    // must exist.
    if (firstValue - firstPlace < 1 || previous + (size - 1 - previousPlace) > 12) {
        return Only(Problem::OutOfOrder);
    }
    const auto missingBetween = static_cast<int32_t>(shortfall.gaps.size());
    // With those two gaps and a goal of 7 cards, the row of 3 needs 2 + (7 - 3 - 2) = 4 more.
    shortfall.moreCards = missingBetween + std::max(0, goal.neededLenght - size - missingBetween);
    return shortfall;
}

}  // namespace

GoalShortfall ShortfallOf(const PhaseGoal& goal, const CardList& row) {
    for (const CardPtr& card : row) {
        if (card->IsSkipCard()) {
            return Only(Problem::SkipCard);
        }
    }
    if (goal.IsGroupValide(row)) {
        return {};
    }
    // all_of is true for an empty row, which must instead go on and be told the goal's full
    // length.
    if (!row.empty() && std::all_of(row.begin(), row.end(),
                                    [](const CardPtr& card) { return card->IsWildCard(); })) {
        return Only(Problem::NoNumberCard);
    }
    return goal.Kind() == GoalKind::Run ? RunShortfall(goal, row) : KeyedShortfall(goal, row);
}

}  // namespace Marlix
