#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ai/hit_targets.h"
#include "model/phase.h"
#include "model/run_goal.h"
#include "model/same_color_goal.h"
#include "model/set_goal.h"
#include "platform/dotnet/random.h"
#include "tests/ai/table.h"

namespace {

using Marlix::Card;
using Marlix::CardList;
using Marlix::CardPtr;
using Marlix::GameState;
using Marlix::GroupEnd;
using Marlix::PhaseGoal;
using Marlix::Game::HitPlace;
using Marlix::Game::HitTargets;

// Mostly the stock's cards, with now and then a value or colour outside its ranges.
CardPtr RandomCard(System::Random& random, int id) {
    const int kind = random.Next(0, 12);
    const int value = kind == 0   ? Card::JOCKER_VALUE
                      : kind == 1 ? Card::SKIP_VALUE
                      : kind == 2 ? random.Next(-3, 16)
                                  : random.Next(1, 13);
    const int color = random.Next(0, 12) == 0 ? random.Next(14, 20) : random.Next(0, 5);
    return std::make_shared<Card>(id, value, color);
}

CardList RandomCards(System::Random& random, int count, int& id) {
    CardList cards;
    for (int i = 0; i < count; i++) {
        cards.push_back(RandomCard(random, id++));
    }
    return cards;
}

// A group as it may lie on the table: laid down and frozen or not yet, one card short, with a
// card more at an end, or any cards at all.
CardList RandomGroup(System::Random& random, const PhaseGoal& goal, int& id) {
    std::optional<CardList> group = goal.FindFullGroup(RandomCards(random, 24, id));
    const int shape = random.Next(0, 6);
    if (!group || shape == 5) {
        return RandomCards(random, random.Next(0, 9), id);
    }
    if (shape != 1) {
        goal.FreezeGroup(*group);
    }
    if (shape == 2) {
        group->erase(random.Next(0, 2) == 0 ? group->begin() : group->end() - 1);
    } else if (shape == 3) {
        group->push_back(RandomCard(random, id++));
    } else if (shape == 4) {
        group->insert(group->begin(), std::make_shared<Card>(id++, Card::JOCKER_VALUE, 5));
    }
    return *group;
}

std::unique_ptr<GameState> RandomTable(System::Random& random, int& id) {
    const std::vector<Marlix::PhaseGoalPtr> goals = {Marlix::SetGoal::CreateSetGoal(3),
                                                     Marlix::SetGoal::CreateSetGoal(4),
                                                     Marlix::RunGoal::CreateRunGoal(4),
                                                     Marlix::RunGoal::CreateRunGoal(7),
                                                     Marlix::SameColorGoal::CreateSameColorGoal(5),
                                                     Marlix::RunGoal::CreateRunGoal(2)};
    const int players = random.Next(2, 6);  // 5 seats are more than the targets hold
    auto state = vorra::test::MakeTable(players);
    for (int seat = 0; seat < players; seat++) {
        Marlix::PlayerState& player = vorra::test::Seat(*state, seat);
        const auto first = goals[static_cast<size_t>(random.Next(0, 6))];
        const auto second =
            random.Next(0, 2) == 0 ? nullptr : goals[static_cast<size_t>(random.Next(0, 6))];
        player.CurrentPhase = std::make_shared<Marlix::Phase>(first, second);
        player.PhaseCompleted = random.Next(0, 4) != 0;
        player.FirstGroup = RandomGroup(random, *first, id);
        if (second) {
            player.SecondGroup = RandomGroup(random, *second, id);
        }
    }
    vorra::test::Seat(*state, 1).HandCards = RandomCards(random, random.Next(0, 9), id);
    return state;
}

// The rules as they read: a hit goes to the first place, in seat order, where the group with
// the card satisfies its goal; the card may join a group when the group with it makes one
// candidate group.
template <typename Check>
bool AnyLaidDownGroup(const GameState& state, Check check) {
    for (size_t seat = 0; seat < state.PlayerStates.size(); seat++) {
        const Marlix::PlayerState& player = *state.PlayerStates[seat];
        if (!player.PhaseCompleted) {
            continue;
        }
        if (check(*player.CurrentPhase->FirstGoal, player.FirstGroup, static_cast<int>(seat), 1)) {
            return true;
        }
        if (player.CurrentPhase->SecondGoal &&
            check(*player.CurrentPhase->SecondGoal, player.SecondGroup, static_cast<int>(seat),
                  2)) {
            return true;
        }
    }
    return false;
}

std::optional<HitPlace> PlainPlace(const GameState& state, const CardPtr& card) {
    std::optional<HitPlace> place;
    if (card->IsSkipCard()) {
        return place;
    }
    AnyLaidDownGroup(state,
                     [&](const PhaseGoal& goal, const CardList& group, int seat, int number) {
                         CardList appended = group;
                         appended.push_back(card);
                         CardList prepended = group;
                         prepended.insert(prepended.begin(), card);
                         if (goal.IsGroupValide(appended)) {
                             place = HitPlace{seat, number, GroupEnd::Back};
                         } else if (goal.IsGroupValide(prepended)) {
                             place = HitPlace{seat, number, GroupEnd::Front};
                         }
                         return place.has_value();
                     });
    return place;
}

bool PlainCanAdd(const GameState& state, const CardPtr& card) {
    return AnyLaidDownGroup(state, [&](const PhaseGoal& goal, const CardList& group, int, int) {
        CardList appended = group;
        appended.push_back(card);
        return goal.FindCompliantGroups(appended).size() == 1;
    });
}

std::string Describe(const std::optional<HitPlace>& place) {
    return place ? std::to_string(place->seat) + "/" + std::to_string(place->group) + "/" +
                       std::to_string(static_cast<int>(place->end))
                 : "none";
}

// Where a card fits, which hand card is hit first, and whether the discard keeps a card must
// come out as the rules give them, on tables of every kind of group, laid down or not, valid or
// not, and for cards outside the stock's ranges.
TEST(HitTargets, AgreeWithTheGroupsWithTheCardAdded) {
    System::Random random(2024);
    int id = 1;
    int placed = 0;
    int added = 0;
    for (int table = 0; table < 4000; table++) {
        SCOPED_TRACE("table " + std::to_string(table));
        const auto state = RandomTable(random, id);
        const CardList& hand = vorra::test::Seat(*state, 1).HandCards;
        HitTargets targets(*state);
        std::optional<Marlix::Game::HitMove> expectedHit;
        for (const CardPtr& card : hand) {
            SCOPED_TRACE("card " + std::to_string(card->Value) + "/" + std::to_string(card->color));
            const std::optional<HitPlace> expected = PlainPlace(*state, card);
            ASSERT_EQ(Describe(Marlix::Game::FindHitPlace(card, *state)), Describe(expected));
            ASSERT_EQ(Describe(targets.PlaceOf(*card)), Describe(expected));
            const bool canAdd = PlainCanAdd(*state, card);
            ASSERT_EQ(targets.CanTakeAnywhere(card), canAdd);
            if (expected && !expectedHit) {
                expectedHit = Marlix::Game::HitMove{card, *expected};
            }
            placed += expected ? 1 : 0;
            added += canAdd ? 1 : 0;
        }
        const std::optional<Marlix::Game::HitMove> hit = Marlix::Game::FindHit(*state);
        ASSERT_EQ(hit.has_value(), expectedHit.has_value());
        if (hit) {
            EXPECT_EQ(hit->card->Id, expectedHit->card->Id);
            EXPECT_EQ(Describe(hit->place), Describe(expectedHit->place));
        }
    }
    // Enough of the cards fit for the comparison to mean something.
    EXPECT_GT(placed, 2000);
    EXPECT_GT(added, 2000);
}

}  // namespace
