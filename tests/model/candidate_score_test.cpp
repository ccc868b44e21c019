#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <iterator>

#include "model/game_random.h"
#include "model/hand_profile.h"
#include "model/hand_scores.h"
#include "model/phase.h"
#include "model/run_goal.h"
#include "model/same_color_goal.h"
#include "model/set_goal.h"
#include "platform/dotnet/random.h"

namespace {

using Marlix::Card;
using Marlix::CardList;
using Marlix::PhaseGoalPtr;

CardList RandomHand(System::Random& random) {
    CardList cards;
    const int size = random.Next(0, 25);
    for (int i = 0; i < size; i++) {
        const int kind = random.Next(0, 10);
        const int value = kind == 0   ? Card::JOCKER_VALUE
                          : kind == 1 ? Card::SKIP_VALUE
                                      : random.Next(1, 13);
        cards.push_back(std::make_shared<Card>(i, value, random.Next(0, 6)));
    }
    return cards;
}

std::vector<PhaseGoalPtr> GoalsOfEveryKind(int needed) {
    return {Marlix::SetGoal::CreateSetGoal(needed), Marlix::RunGoal::CreateRunGoal(needed),
            Marlix::SameColorGoal::CreateSameColorGoal(needed)};
}

void ExpectSummaryOfGroups(const Marlix::PhaseGoal& goal, const CardList& cards) {
    const auto groups = goal.FindCompliantGroups(cards);
    const auto summary = goal.SummarizeCandidates(cards);
    EXPECT_EQ(summary.score, Marlix::Phase::ComputeGroupsScore(groups, goal.neededLenght));
    EXPECT_EQ(summary.groups, static_cast<int>(groups.size()));
    EXPECT_EQ(summary.hasFullGroup, goal.FindFullGroup(cards).has_value());
    // The search for long groups only gives the long candidate groups, in their order.
    for (const int32_t minLength : {2, goal.neededLenght}) {
        Marlix::CardGroups expected;
        std::copy_if(
            groups.begin(), groups.end(), std::back_inserter(expected),
            [&](const CardList& group) { return static_cast<int32_t>(group.size()) >= minLength; });
        EXPECT_EQ(goal.FindCandidateGroups(cards, minLength), expected) << "min " << minLength;
    }
}

// The summary counted from the hand's profile (score, number of groups, a full group) must agree
// with the candidate groups, for every kind and count, on hands rich in jokers, skips and
// repeats.
TEST(CandidateSummary, AgreesWithTheCandidateGroups) {
    System::Random random(2024);
    for (int needed = 1; needed <= 9; needed++) {
        const std::vector<PhaseGoalPtr> goals = GoalsOfEveryKind(needed);
        for (int hand = 0; hand < 400; hand++) {
            const CardList cards = RandomHand(random);
            for (const PhaseGoalPtr& goal : goals) {
                SCOPED_TRACE("kind " + std::to_string(static_cast<int>(goal->Kind())) + " need " +
                             std::to_string(needed) + " hand " + std::to_string(hand));
                ExpectSummaryOfGroups(*goal, cards);
                if (HasFailure()) {
                    return;
                }
            }
        }
    }
}

// Whether a card may join a group must not depend on how the question is asked: adding the card
// and checking the group gives the same answers, and the group is left as it was.
TEST(CandidateSummary, HitChecksAgreeWithTheGroupWithTheCardAdded) {
    System::Random random(4711);
    for (int needed = 1; needed <= 6; needed++) {
        const std::vector<PhaseGoalPtr> goals = GoalsOfEveryKind(needed);
        for (int round = 0; round < 300; round++) {
            CardList group = RandomHand(random);
            group.resize(std::min<size_t>(group.size(), 9));
            const Marlix::CardPtr card = std::make_shared<Card>(
                100, round % 40 == 0 ? 33 : random.Next(-1, 13), random.Next(0, 6));
            for (const PhaseGoalPtr& goal : goals) {
                const CardList before = group;
                CardList appended = group;
                appended.push_back(card);
                CardList prepended = group;
                prepended.insert(prepended.begin(), card);
                EXPECT_EQ(goal->CanAppendToGroup(group, card), goal->IsGroupValide(appended));
                EXPECT_EQ(goal->CanPrependToGroup(group, card), goal->IsGroupValide(prepended));
                EXPECT_EQ(goal->CanAddCardToGroup(group, card),
                          goal->FindCompliantGroups(appended).size() == 1);
                ASSERT_EQ(group, before);
            }
        }
    }
}

// The same on groups as they lie on the table, laid down and frozen, which satisfy their goal:
// for them what a group takes at its ends is read from a few of its figures.
TEST(CandidateSummary, HitChecksOnLaidDownGroupsAgreeWithTheGroupWithTheCardAdded) {
    System::Random random(90210);
    int laidDown = 0;
    for (int needed = 2; needed <= 8; needed++) {
        for (const PhaseGoalPtr& goal : GoalsOfEveryKind(needed)) {
            for (int round = 0; round < 300; round++) {
                std::optional<CardList> group = goal->FindFullGroup(RandomHand(random));
                if (!group) {
                    continue;
                }
                goal->FreezeGroup(*group);
                if (round % 3 == 0) {
                    // A joker hit onto it that is not frozen yet.
                    group->push_back(std::make_shared<Card>(200, Card::JOCKER_VALUE, 5));
                }
                laidDown += goal->IsGroupValide(*group) ? 1 : 0;
                const Marlix::GroupFit fit = goal->FitOf(*group);
                for (int value = -2; value <= 14; value++) {
                    const Card card(300, value, random.Next(0, 6));
                    CardList appended = *group;
                    appended.push_back(std::make_shared<Card>(card));
                    CardList prepended = *group;
                    prepended.insert(prepended.begin(), std::make_shared<Card>(card));
                    SCOPED_TRACE("need " + std::to_string(needed) + " value " +
                                 std::to_string(value));
                    ASSERT_EQ(goal->Fits(fit, *group, card, Marlix::GroupEnd::Back),
                              goal->IsGroupValide(appended));
                    ASSERT_EQ(goal->Fits(fit, *group, card, Marlix::GroupEnd::Front),
                              goal->IsGroupValide(prepended));
                }
            }
        }
    }
    EXPECT_GT(laidDown, 1000);
}

TEST(CandidateSummary, UnusualValuesAndColoursTakeTheGeneralPath) {
    CardList cards;
    for (int i = 0; i < 20; i++) {
        cards.push_back(std::make_shared<Card>(i, i % 3 == 0 ? 40 + i : 1 + i % 12, 100 + i));
    }
    cards.push_back(std::make_shared<Card>(99, Card::JOCKER_VALUE, 5));
    EXPECT_FALSE(Marlix::HandProfile::Of(cards).IsUsual());
    ExpectSummaryOfGroups(*Marlix::RunGoal::CreateRunGoal(4), cards);
    ExpectSummaryOfGroups(*Marlix::SameColorGoal::CreateSameColorGoal(2), cards);
    ExpectSummaryOfGroups(*Marlix::SetGoal::CreateSetGoal(3), cards);
}

// Scoring the hand without each card must equal taking the card out and scoring the rest.
TEST(CandidateSummary, ScoresWithoutEachCardMatchRemovingIt) {
    System::Random random(77);
    const std::vector<Marlix::Phase> phases = {
        Marlix::Phase(Marlix::SetGoal::CreateSetGoal(3), Marlix::RunGoal::CreateRunGoal(4)),
        Marlix::Phase(Marlix::SameColorGoal::CreateSameColorGoal(7), nullptr),
        Marlix::Phase(Marlix::RunGoal::CreateRunGoal(8), nullptr),
        Marlix::Phase(Marlix::SetGoal::CreateSetGoal(2), Marlix::SetGoal::CreateSetGoal(5)),
        Marlix::Phase(Marlix::RunGoal::CreateRunGoal(1),
                      Marlix::SameColorGoal::CreateSameColorGoal(1))};
    for (int hand = 0; hand < 300; hand++) {
        CardList cards = RandomHand(random);
        if (hand % 2 == 1) {
            // Runs without jokers take a shorter way.
            std::erase_if(cards, [](const auto& card) { return card->IsWildCard(); });
        }
        if (hand % 50 == 0) {
            cards.push_back(std::make_shared<Card>(500, 30, 1));  // hand-made, unusual
        }
        for (const Marlix::Phase& phase : phases) {
            std::vector<int32_t> scores;
            phase.ScoreWithoutEach(cards, scores);
            ASSERT_EQ(scores.size(), cards.size());
            for (size_t i = 0; i < cards.size(); i++) {
                CardList rest = cards;
                rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
                ASSERT_EQ(scores[i], phase.ScoreCards(rest)) << "hand " << hand << " card " << i;
            }
        }
    }
}

// The draw scores the hand with the top discard added; that must equal scoring the longer hand.
TEST(CandidateSummary, ScoresWithACardMoreMatchAddingIt) {
    System::Random random(1234);
    const std::vector<Marlix::Phase> phases = {
        Marlix::Phase(Marlix::SetGoal::CreateSetGoal(3), Marlix::RunGoal::CreateRunGoal(4)),
        Marlix::Phase(Marlix::SameColorGoal::CreateSameColorGoal(7), nullptr),
        Marlix::Phase(Marlix::RunGoal::CreateRunGoal(8), nullptr),
        Marlix::Phase(Marlix::SetGoal::CreateSetGoal(2), Marlix::SetGoal::CreateSetGoal(5))};
    for (int hand = 0; hand < 300; hand++) {
        CardList cards = RandomHand(random);
        if (hand % 2 == 1) {
            std::erase_if(cards, [](const auto& card) { return card->IsWildCard(); });
        }
        for (int value = -1; value <= 13; value++) {
            const auto card = std::make_shared<Card>(700, value, random.Next(0, 6));
            CardList longer = cards;
            longer.push_back(card);
            for (const Marlix::Phase& phase : phases) {
                const Marlix::HandScores scores(phase, cards);
                ASSERT_EQ(scores.Score(), phase.ScoreCards(cards)) << "hand " << hand;
                ASSERT_EQ(scores.ScoreWith(card), phase.ScoreCards(longer))
                    << "hand " << hand << " value " << value;
            }
        }
    }
}

// Run summaries are remembered by goal length, values present and jokers: asked for every kind
// of value set twice, the second answer (remembered) must still agree with the groups. Lengths
// and joker counts beyond the remembered ones are walked each time.
TEST(CandidateSummary, RememberedRunSummariesAgreeWithTheGroups) {
    for (int pass = 0; pass < 2; pass++) {
        for (int needed = 2; needed <= 13; needed++) {
            const PhaseGoalPtr goal = Marlix::RunGoal::CreateRunGoal(needed);
            for (int jokers = 0; jokers <= 4; jokers++) {
                for (uint32_t values = 1; values < 4096; values += 7) {
                    CardList cards;
                    for (int value = 1; value <= 12; value++) {
                        if ((values & (1U << static_cast<uint32_t>(value - 1))) != 0) {
                            cards.push_back(std::make_shared<Card>(value, value, 1 + value % 4));
                        }
                    }
                    for (int j = 0; j < jokers; j++) {
                        cards.push_back(std::make_shared<Card>(20 + j, Card::JOCKER_VALUE, 5));
                    }
                    SCOPED_TRACE("pass " + std::to_string(pass) + " need " +
                                 std::to_string(needed) + " jokers " + std::to_string(jokers) +
                                 " values " + std::to_string(values));
                    const auto groups = goal->FindCompliantGroups(cards);
                    const auto summary = goal->SummarizeCandidates(cards);
                    ASSERT_EQ(summary.score, Marlix::Phase::ComputeGroupsScore(groups, needed));
                    ASSERT_EQ(summary.groups, static_cast<int>(groups.size()));
                    ASSERT_EQ(summary.hasFullGroup, goal->FindFullGroup(cards).has_value());
                }
            }
        }
    }
}

// The inline bit count stands in for std::popcount on every width the positions use.
TEST(HandProfile, CountsBitsAsPopcountDoes) {
    System::Random random(99);
    for (int round = 0; round < 2000; round++) {
        const auto high = static_cast<uint64_t>(random.Next());
        const auto low = static_cast<uint64_t>(random.Next());
        const uint64_t bits = (high << 33U) ^ (low << (round % 32)) ^ static_cast<uint64_t>(round);
        ASSERT_EQ(Marlix::CountBits(bits), std::popcount(bits)) << bits;
    }
    EXPECT_EQ(Marlix::CountBits(~uint64_t{0}), 64);
    EXPECT_EQ(Marlix::CountBits(0), 0);
}

}  // namespace

namespace {

// Freezing a group a second time changes no card and draws nothing from the shared random
// source: the game loop freezes only the groups a step changed, and relies on it.
TEST(CandidateSummary, AFrozenGroupStaysAsItIsWhenFrozenAgain) {
    System::Random random(4711);
    int frozen = 0;
    for (int needed = 2; needed <= 8; needed++) {
        for (const PhaseGoalPtr& goal : GoalsOfEveryKind(needed)) {
            for (int round = 0; round < 200; round++) {
                std::optional<CardList> group = goal->FindFullGroup(RandomHand(random));
                if (!group) {
                    continue;
                }
                goal->FreezeGroup(*group);
                std::vector<std::pair<int, int>> cards;
                for (const auto& card : *group) {
                    cards.emplace_back(card->Value, card->color);
                }
                const System::Random::State before = Marlix::Game::RND.GetState();
                goal->FreezeGroup(*group);
                SCOPED_TRACE(goal->ToString() + " round " + std::to_string(round));
                ASSERT_EQ(Marlix::Game::RND.GetState(), before);
                for (size_t i = 0; i < group->size(); i++) {
                    ASSERT_EQ(std::make_pair((*group)[i]->Value, (*group)[i]->color), cards[i]);
                }
                frozen++;
            }
        }
    }
    EXPECT_GT(frozen, 500);
}

}  // namespace
