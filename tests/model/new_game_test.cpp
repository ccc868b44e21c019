/*
 * Checks how a game is set up: the fixed and the random phase lists, the dealt hands, the first
 * discard and the starting counters. The phase lists are tested alone first, then whole games are
 * started from settings and a seed. Random phases draw from the shared generator Game::RND, so
 * tests that depend on its sequence assign it a seeded generator before they call the game. Hands
 * follow from the seed passed to the new game.
 */
#include <gtest/gtest.h>

#include "model/game.h"
#include "model/run_goal.h"
#include "model/same_color_goal.h"
#include "model/set_goal.h"

namespace {

using Marlix::GameSettings;
using Marlix::GoalKind;
using Marlix::PhasePtr;

// The kind and card count a goal must have; an empty optional of this type stands for a goal that
// must be absent.
struct ExpectedGoal {
    GoalKind kind;
    int count;
};

void ExpectGoal(const Marlix::PhaseGoalPtr& goal, const std::optional<ExpectedGoal>& wanted) {
    if (!wanted) {
        EXPECT_EQ(goal, nullptr);
        return;
    }
    // A fatal assertion leaves this helper at once, so a missing goal is reported instead of being
    // dereferenced below.
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->Kind(), wanted->kind);
    EXPECT_EQ(goal->neededLenght, wanted->count);
}

TEST(NewGame, ClassicPhasesInOrder) {
    using K = GoalKind;
    const std::vector<std::pair<ExpectedGoal, std::optional<ExpectedGoal>>> expected = {
        {{K::Set, 3}, ExpectedGoal{K::Set, 3}},
        {{K::Set, 3}, ExpectedGoal{K::Run, 4}},
        {{K::Run, 4}, ExpectedGoal{K::Run, 4}},
        {{K::Run, 7}, std::nullopt},
        {{K::SameColor, 7}, std::nullopt},
        {{K::Run, 8}, std::nullopt},
        {{K::Run, 4}, ExpectedGoal{K::Set, 4}},
        {{K::Run, 9}, std::nullopt},
        {{K::Set, 4}, ExpectedGoal{K::SameColor, 4}},
        {{K::Set, 5}, ExpectedGoal{K::Set, 3}},
    };
    const auto phases = Marlix::Game::GetClassicPhases();
    // The sizes must agree before the loop, which indexes the expected list by the positions of
    // the real one.
    ASSERT_EQ(phases.size(), expected.size());
    for (size_t i = 0; i < phases.size(); i++) {
        SCOPED_TRACE("phase " + std::to_string(i + 1));
        ExpectGoal(phases[i]->FirstGoal, expected[i].first);
        ExpectGoal(phases[i]->SecondGoal, expected[i].second);
    }
    EXPECT_NE(Marlix::Game::GetClassicPhases()[0], phases[0]) << "new objects on every call";
}

// Two goals need at least 3 cards each and at most 8 together. A single goal is drawn with 6 to 8
// cards, yet 5 is allowed as well, because one kind of set is capped at 5.
TEST(NewGame, RandomPhasesAreDistinctBoundedAndSorted) {
    Marlix::Game::RND = System::Random(31337);
    for (int list = 0; list < 200; list++) {
        const auto phases = Marlix::Game::GenerateRandomPhases();
        ASSERT_EQ(phases.size(), 10u);
        for (size_t i = 0; i < phases.size(); i++) {
            const auto& phase = *phases[i];
            ASSERT_NE(phase.FirstGoal, nullptr);
            if (phase.SecondGoal) {
                const int total = phase.FirstGoal->neededLenght + phase.SecondGoal->neededLenght;
                EXPECT_LE(total, 8);
                EXPECT_GE(phase.FirstGoal->neededLenght, 3);
                EXPECT_GE(phase.SecondGoal->neededLenght, 3);
            } else {
                EXPECT_GE(phase.FirstGoal->neededLenght, 5);
                EXPECT_LE(phase.FirstGoal->neededLenght, 8);
            }
            // Comparing each phase with those before it covers each pair once.
            for (size_t j = 0; j < i; j++) {
                EXPECT_FALSE(phases[j]->Equals(&phase)) << "phases " << j << " and " << i;
            }
            if (i > 0) {
                EXPECT_LE(phases[i - 1]->Difficulty(), phase.Difficulty());
            }
        }
    }
}

// Replays the generation on a second generator with the same seed. The order of draws is the
// contract: one or two goals, then the card counts, then the kind of each goal. A changed order
// would give other phases for the same seed.
TEST(NewGame, RandomPhasesDrawInTheDocumentedOrder) {
    Marlix::Game::RND = System::Random(4);
    System::Random mirror(4);
    const auto phases = Marlix::Game::GenerateRandomPhases();
    // Rebuild the same list by hand from the mirror generator.
    std::vector<PhasePtr> rebuilt;
    auto goal = [&mirror](int cards) -> Marlix::PhaseGoalPtr {
        // Draws 0 and 3 both give sets, but 0 caps the count at 5: for 8 cards, 0 gives a set of 5
        // and 3 a set of 8.
        switch (mirror.Next(0, 4)) {
            case 0:
                return Marlix::SetGoal::CreateSetGoal(std::min(5, cards));
            case 1:
                return Marlix::RunGoal::CreateRunGoal(cards);
            case 2:
                return Marlix::SameColorGoal::CreateSameColorGoal(cards);
            default:
                return Marlix::SetGoal::CreateSetGoal(cards);
        }
    };
    while (rebuilt.size() < 10) {
        PhasePtr phase;
        if (mirror.Next(0, 2) == 1) {
            const int x = mirror.Next(3, 6);
            // The upper bound is exclusive, so the sum stays within 8: x = 3 allows y from 3 to 5,
            // and x = 5 leaves just y = 3.
            const int y = mirror.Next(3, 9 - x);
            // The first goal is made in its own statement because C++ does not fix the order in
            // which arguments are evaluated, and both goals draw from the mirror.
            auto first = goal(x);
            phase = std::make_shared<Marlix::Phase>(first, goal(y));
        } else {
            phase = std::make_shared<Marlix::Phase>(goal(mirror.Next(6, 9)), nullptr);
        }
        bool seen = false;
        for (const auto& other : rebuilt) {
            seen = seen || other->Equals(phase.get());
        }
        // A repeated phase is dropped after its draws were made, so it still moves the generator
        // on, and the loop runs until ten different phases are found.
        if (!seen) {
            rebuilt.push_back(phase);
        }
    }
    // The sort must be stable: phases of equal difficulty stay in the order drawn, as the
    // comparison by position below expects.
    std::stable_sort(rebuilt.begin(), rebuilt.end(), [](const PhasePtr& a, const PhasePtr& b) {
        return a->Difficulty() < b->Difficulty();
    });
    ASSERT_EQ(phases.size(), rebuilt.size());
    for (size_t i = 0; i < phases.size(); i++) {
        EXPECT_TRUE(phases[i]->Equals(rebuilt[i].get())) << i;
        // Equals accepts the two goals in either order, so the kind of the first goal is compared
        // separately.
        EXPECT_EQ(phases[i]->FirstGoal->Kind(), rebuilt[i]->FirstGoal->Kind()) << i;
    }
    // Equal end states show that the game made no draw more or less than the mirror.
    EXPECT_EQ(Marlix::Game::RND.GetState(), mirror.GetState());
}

// Phases are sorted by ascending difficulty, so a run of 6 at about 7.5 stands before a set of 6
// at about 34.0.
TEST(NewGame, EasierPhasesComeFirst) {
    const Marlix::Phase run6(Marlix::RunGoal::CreateRunGoal(6), nullptr);
    const Marlix::Phase set6(Marlix::SetGoal::CreateSetGoal(6), nullptr);
    EXPECT_NEAR(run6.Difficulty(), 7.5295f, 1e-3f);
    EXPECT_NEAR(set6.Difficulty(), 34.0122f, 1e-3f);
}

TEST(NewGame, SeatsHandsAndFirstDiscard) {
    auto settings = std::make_shared<GameSettings>();
    settings->Players = 3;
    const auto state = Marlix::Game::StartNewGame(settings, 77);
    EXPECT_EQ(state->gameSettings, settings) << "the same record, not a copy";
    ASSERT_EQ(state->PlayerStates.size(), 3u);
    const std::vector<std::string> names = {"", "Nelka", "Orvina"};
    for (size_t seat = 0; seat < 3; seat++) {
        const auto& player = *state->PlayerStates[seat];
        EXPECT_EQ(player.PlayerId, std::to_string(seat));
        EXPECT_EQ(player.Name, names[seat]);
        EXPECT_EQ(player.HandCards.size(), 10u);
        EXPECT_EQ(player.CurrentPhase, state->Phases[0]);
        EXPECT_EQ(player.currentPhaseNumber, 0);
        EXPECT_TRUE(std::is_sorted(player.HandCards.begin(), player.HandCards.end(),
                                   Marlix::Card::valueComparer));
    }
    ASSERT_EQ(state->discardPile.Count(), 1);
    EXPECT_TRUE(state->discardPile.Peek()->IsValueCard());
    // Three hands of 10 and one discard make 31 cards, so at least 31 ids have been used.
    EXPECT_GE(state->cardIdSequence, 31);
    EXPECT_EQ(state->currentRound, 0);
    EXPECT_EQ(state->currentPlayerIndex, 0);
    EXPECT_FALSE(state->cardDrawn);
}

TEST(NewGame, FirstCardIdIsZeroAndFourPlayersUseAtLeast41) {
    const auto state = Marlix::Game::StartNewGame(std::make_shared<GameSettings>(), 1);
    // The start value must lie above the ids dealt; if no card were dealt it would remain and fail
    // the check for 0.
    int lowest = 1000;
    for (const auto& player : state->PlayerStates) {
        for (const auto& card : player->HandCards) {
            lowest = std::min(lowest, card->Id);
        }
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_GE(state->cardIdSequence, 41);
}

TEST(NewGame, TwoSeedsDetermineTheGame) {
    auto settings = std::make_shared<GameSettings>();
    settings->RandomPhases = true;
    settings->Difficulty = 60;
    Marlix::Game::RND = System::Random(10);
    const auto a = Marlix::Game::StartNewGame(settings, 20);
    // The shared generator has moved on during the first game, so it is reset to give the second
    // the same phases.
    Marlix::Game::RND = System::Random(10);
    const auto b = Marlix::Game::StartNewGame(settings, 20);
    for (size_t i = 0; i < a->Phases.size(); i++) {
        EXPECT_TRUE(a->Phases[i]->Equals(b->Phases[i].get()));
    }
    for (size_t seat = 0; seat < a->PlayerStates.size(); seat++) {
        const auto& handA = a->PlayerStates[seat]->HandCards;
        const auto& handB = b->PlayerStates[seat]->HandCards;
        ASSERT_EQ(handA.size(), handB.size());
        for (size_t i = 0; i < handA.size(); i++) {
            EXPECT_EQ(handA[i]->ToString(), handB[i]->ToString());
        }
    }
    // Equal stock generators mean that later draws from the two stocks agree as well, not just the
    // dealt hands.
    EXPECT_EQ(a->StockPileRandom().GetState(), b->StockPileRandom().GetState());

    // Two games in a row share the random source, so their phase lists differ.
    const auto c = Marlix::Game::StartNewGame(settings, 20);
    bool allEqual = true;
    for (size_t i = 0; i < a->Phases.size(); i++) {
        allEqual = allEqual && a->Phases[i]->Equals(c->Phases[i].get());
    }
    EXPECT_FALSE(allEqual);
}

// At difficulty 200 the cards of seats 1 to 3 must all have value 0 and colour 0, while seat 0 may
// hold no such card.
TEST(NewGame, ComputerSeatsAreTunedAndTheLocalSeatIsNot) {
    auto settings = std::make_shared<GameSettings>();
    settings->Difficulty = 200;
    const auto state = Marlix::Game::StartNewGame(settings, 3);
    for (const auto& card : state->PlayerStates[0]->HandCards) {
        EXPECT_FALSE(card->Value == 0 && card->color == 0);
    }
    for (size_t seat = 1; seat < 4; seat++) {
        for (const auto& card : state->PlayerStates[seat]->HandCards) {
            EXPECT_EQ(card->Value, 0);
            EXPECT_EQ(card->color, 0);
        }
    }
}

}  // namespace
