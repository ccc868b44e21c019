/*
 * Checks the explanation given for a row of cards that does not yet meet a goal: what is wrong,
 * how many cards are missing and which numbers leave gaps. The first test compares hand-picked
 * rows with expected answers and with the goal's own verdict. The second builds short run rows
 * systematically and confirms the missing count by trying out insertions, with the goal's validity
 * check as the judge.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/goal_shortfall.h"
#include "model/run_goal.h"
#include "model/same_color_goal.h"
#include "model/set_goal.h"
#include "tests/model/cards.h"

namespace {

using Marlix::GoalShortfall;
using Problem = GoalShortfall::Problem;
using vorra::test::Cards;
using vorra::test::ColoredCards;
using vorra::test::J;
using vorra::test::S;

TEST(GoalShortfall, SaysWhatARowLacks) {
    const auto set = Marlix::SetGoal::CreateSetGoal(3);
    const auto run = Marlix::RunGoal::CreateRunGoal(4);
    const auto colour = Marlix::SameColorGoal::CreateSameColorGoal(4);
    struct Row {
        const char* name;
        // A reference to one of the goals created above, which therefore have to outlive the
        // table.
        const Marlix::PhaseGoal& goal;
        Marlix::CardList row;
        Problem problem;
        // The defaults suit rows whose problem is not a lack of cards: no count and no gaps are
        // expected there.
        int moreCards = 0;
        std::vector<int32_t> gaps = {};
    };
    // A joker in a run takes the number its place demands. In 3, J, 6 it is 4, so only 5 is a gap
    // and one card completes the run. In 3, 5 the gap is 4, and a fourth card is needed as well,
    // which makes two. In 3, J, 4 there is no number left for the joker, and in J, 1, 2 it would
    // have to be 0, so both are out of order.
    const std::vector<Row> rows = {
        {"an empty set row", *set, {}, Problem::TooFew, 3},
        {"a set one short", *set, Cards({7, 7}), Problem::TooFew, 1},
        {"a set with a joker, complete", *set, Cards({7, J, 7}), Problem::None},
        {"two numbers in a set", *set, Cards({7, 8}), Problem::MixedKeys},
        {"jokers alone", *set, Cards({J, J, J}), Problem::NoNumberCard},
        {"a skip card", *set, Cards({7, S}), Problem::SkipCard},
        {"an empty run row", *run, {}, Problem::TooFew, 4},
        {"a run one short", *run, Cards({3, 4, 5}), Problem::TooFew, 1},
        {"a gap in a run", *run, Cards({3, 4, 6}), Problem::TooFew, 1, {5}},
        {"a joker in the gap", *run, Cards({3, J, 5}), Problem::TooFew, 1},
        {"a wide gap, a joker in it", *run, Cards({3, J, 6}), Problem::TooFew, 1, {5}},
        {"a gap and too short", *run, Cards({3, 5}), Problem::TooFew, 2, {4}},
        {"a complete run", *run, Cards({3, 4, 5, 6}), Problem::None},
        {"a run in the wrong order", *run, Cards({5, 4, 3}), Problem::OutOfOrder},
        {"too many cards between", *run, Cards({3, J, 4}), Problem::OutOfOrder},
        {"a joker below one", *run, Cards({J, 1, 2}), Problem::OutOfOrder},
        {"a joker above twelve", *run, Cards({11, 12, J}), Problem::OutOfOrder},
        {"a number twice", *run, Cards({3, 4, 4}), Problem::RepeatedNumber},
        {"one colour, short", *colour, ColoredCards({{1, 2}, {9, 2}}), Problem::TooFew, 2},
        {"two colours", *colour, ColoredCards({{1, 2}, {9, 3}}), Problem::MixedKeys},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const GoalShortfall shortfall = Marlix::ShortfallOf(row.goal, row.row);
        EXPECT_EQ(shortfall.problem, row.problem);
        EXPECT_EQ(shortfall.moreCards, row.moreCards);
        EXPECT_EQ(shortfall.gaps, row.gaps);
        // The row meets the goal exactly when nothing is said against it.
        EXPECT_EQ(row.goal.IsGroupValide(row.row), shortfall.problem == Problem::None);
    }
}

// The count of missing cards is the fewest cards (numbers 1 to 6 or jokers) that, put into the
// row anywhere without moving its cards, complete it: checked on every run row of up to three
// cards drawn from 1 to 6 and a joker.
TEST(GoalShortfall, TheMissingCountIsTheFewestCardsThatCompleteARun) {
    const auto run = Marlix::RunGoal::CreateRunGoal(4);
    const std::vector<int> pool = {1, 2, 3, 4, 5, 6, J};
    // Whether some choice of `added` cards from the pool, put among the row's cards in order,
    // makes a valid run.
    const auto completes = [&](const std::vector<int>& values, int added) {
        const size_t length = values.size() + static_cast<size_t>(added);
        std::vector<bool> inserted(length, false);
        // The marks start as all false followed by all true, the lowest order. next_permutation
        // needs that start to reach each arrangement before it returns false.
        std::fill(inserted.end() - added, inserted.end(), true);
        do {
            int combinations = 1;
            for (int i = 0; i < added; i++) {
                combinations *= static_cast<int>(pool.size());
            }
            // Each choice is read as a number in base 7, one digit for each added card. With two
            // cards there are 49 choices; choice 9 gives digit 2 and then 1, so the cards 3 and 2
            // go in.
            for (int choice = 0; choice < combinations; choice++) {
                std::vector<int> candidate;
                size_t next = 0;
                int rest = choice;
                for (const bool isNew : inserted) {
                    if (isNew) {
                        candidate.push_back(pool[static_cast<size_t>(rest) % pool.size()]);
                        rest /= static_cast<int>(pool.size());
                    } else {
                        // Cards of the row are taken in their old order, so only the places of the
                        // new cards vary.
                        candidate.push_back(values[next++]);
                    }
                }
                if (run->IsGroupValide(Cards(candidate))) {
                    return true;
                }
            }
        } while (std::next_permutation(inserted.begin(), inserted.end()));
        return false;
    };
    std::vector<std::vector<int>> rows = {{}};
    // The list grows while it is walked, so it uses an index: push_back may move the elements and
    // would invalidate iterators. Rows of three are not extended, which ends the loop with 1 + 7 +
    // 49 + 343 = 400 rows.
    for (size_t from = 0; from < rows.size(); from++) {
        if (rows[from].size() < 3) {
            for (int value : pool) {
                std::vector<int> longer = rows[from];
                longer.push_back(value);
                rows.push_back(longer);
            }
        }
    }
    int checked = 0;
    for (const auto& values : rows) {
        const GoalShortfall shortfall = Marlix::ShortfallOf(*run, Cards(values));
        // Only this problem promises that adding cards helps; the others cannot be tested by
        // insertion alone.
        if (shortfall.problem != Problem::TooFew) {
            continue;
        }
        std::string shown;
        for (int value : values) {
            shown += std::to_string(value) + " ";
        }
        SCOPED_TRACE(shown);
        checked++;
        EXPECT_TRUE(completes(values, shortfall.moreCards));
        // One card fewer must not be enough, which makes the count minimal. For a count of 1 that
        // would mean adding none, and the table test above compares unchanged rows with the goal.
        if (shortfall.moreCards > 1) {
            EXPECT_FALSE(completes(values, shortfall.moreCards - 1));
        }
    }
    // Guards against a loop that skips nearly all rows and so passes without testing much.
    EXPECT_GT(checked, 100);
}

}  // namespace
