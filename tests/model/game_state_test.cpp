/*
 * Checks the rules that act on a whole game: random draws, turns, discarding, scoring, winners and
 * the change of rounds. Most tests start from a bare table with no cards dealt, set hands, groups
 * and flags directly, then call one operation and inspect the state. The two tests of the next
 * round start from a dealt game instead. The draw tests run a second generator with the same seed
 * beside the state, so they depend on the exact order in which random numbers are used.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "model/game.h"
#include "model/game_state.h"
#include "model/run_goal.h"
#include "model/set_goal.h"
#include "platform/core/log.h"
#include "tests/model/cards.h"

namespace {

using Marlix::Card;
using Marlix::CardPtr;
using Marlix::GameSettings;
using Marlix::GameState;
using Marlix::PlayerState;
using vorra::test::Cards;
using vorra::test::Ids;

// A state with the classic phases and the given number of players, no cards dealt.
std::unique_ptr<GameState> EmptyGame(int players, int seed = 7) {
    auto state = std::make_unique<GameState>(seed);
    // A new state has no settings object, so one is supplied here; tests that change the
    // difficulty write through this pointer.
    state->gameSettings = std::make_shared<GameSettings>();
    state->Phases = Marlix::Game::GetClassicPhases();
    for (int seat = 0; seat < players; seat++) {
        // The name is the seat number as text, which lets the lookup test find seat 2 by the name
        // "2".
        auto player = std::make_shared<PlayerState>(std::to_string(seat), "");
        player->CurrentPhase = state->Phases[0];
        state->PlayerStates.push_back(player);
    }
    return state;
}

TEST(GameState, NewStateIsEmpty) {
    const GameState state(1);
    EXPECT_TRUE(state.Phases.empty());
    EXPECT_TRUE(state.PlayerStates.empty());
    EXPECT_EQ(state.discardPile.Count(), 0);
    EXPECT_EQ(state.cardIdSequence, 0);
    EXPECT_EQ(state.currentRound, 0);
    EXPECT_FALSE(state.cardDrawn || state.cardDisposed);
    EXPECT_EQ(state.gameSettings, nullptr);
    // With no players, even seat 0 is out of range and gives null, and the highest phase falls
    // back to 0.
    EXPECT_EQ(state.GetPlayerState(0), nullptr);
    EXPECT_EQ(state.MaxCurrentPhase(), 0);
}

TEST(GameState, GeneratedCardsFollowTheDrawOrder) {
    GameState state(12345);
    // The same seed gives the same numbers, so the mirror predicts each card as long as both sides
    // ask for the same ranges in the same order.
    System::Random mirror(12345);
    for (int id = 0; id < 300; id++) {
        const CardPtr card = state.GenerateRandomCard(id);
        const int k = mirror.Next(0, 108);
        // The colour is drawn for each card, also when k turns it into a joker or skip card and
        // the colour is then fixed at 5. Leaving this draw out would shift the numbers that
        // follow.
        const int c = mirror.Next(1, 5);
        SCOPED_TRACE("k " + std::to_string(k));
        EXPECT_EQ(card->Id, id);
        // Of the 108 outcomes, 0 to 95 are number cards, 96 to 103 jokers and 104 to 107 skip
        // cards. Only number cards take a third random number, for their value.
        if (k < 96) {
            EXPECT_EQ(card->Value, mirror.Next(1, 13));
            EXPECT_EQ(card->color, c);
        } else {
            EXPECT_EQ(card->Value, k < 104 ? Card::JOCKER_VALUE : Card::SKIP_VALUE);
            EXPECT_EQ(card->color, 5);
        }
    }
    // Equal states at the end show that no extra number was used, which matching cards alone would
    // not prove for the last draw.
    EXPECT_EQ(state.StockPileRandom().GetState(), mirror.GetState());
}

// A saved game may carry any id sequence; at the end of the range it wraps around.
TEST(GameState, CardIdsWrapAroundAtTheEndOfTheRange) {
    GameState state(3);
    // The largest id is still handed out. The next card gets the smallest one, and the sequence
    // then stands one above that.
    state.cardIdSequence = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(state.GetNextCardFromStock(false, false)->Id, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(state.GetNextCardFromStock(false, false)->Id, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(state.cardIdSequence, std::numeric_limits<int32_t>::min() + 1);
}

TEST(GameState, StockDrawsTuneOnlyComputerCards) {
    struct Row {
        float difficulty;
        bool forAI;
        bool allJokers;
        bool noneTuned;
    };
    // Tuning compares half the difficulty with a number from 0 to 99. At 0 the test 0 > r never
    // holds; at 200 the test 100 > r holds each time; a draw for the local player stays untouched
    // even at 200.
    for (const Row row : {Row{0.0f, true, false, true}, Row{200.0f, true, true, false},
                          Row{200.0f, false, false, true}}) {
        SCOPED_TRACE(std::to_string(row.difficulty) + (row.forAI ? " computer" : " local"));
        auto state = EmptyGame(2);
        state->gameSettings->Difficulty = row.difficulty;
        vorra::LogCapture log;
        int tuned = 0;
        for (int i = 0; i < 200; i++) {
            const CardPtr card = state->GetNextCardFromStock(false, row.forAI);
            EXPECT_EQ(card->Id, i);
            // A tuned joker carries colour 0 while a joker drawn by chance carries colour 5, so
            // the colour tells the two apart.
            if (card->Value == Card::JOCKER_VALUE && card->color == 0) {
                tuned++;
            }
        }
        EXPECT_EQ(tuned == 200, row.allJokers);
        EXPECT_EQ(tuned == 0, row.noneTuned);
        // Each tuned card leaves one log entry, so the log must agree with the count made from the
        // cards.
        EXPECT_EQ(log.Count("Tune card"), static_cast<size_t>(tuned));
    }
}

TEST(GameState, ComputerDrawsOneExtraNumberForTheTuning) {
    auto state = EmptyGame(2, 99);
    state->gameSettings->Difficulty = 50.0f;
    System::Random mirror(99);
    for (int i = 0; i < 100; i++) {
        const CardPtr card = state->GetNextCardFromStock(false, true);
        const int k = mirror.Next(0, 108);
        // The result is not needed, but the number must be used up to keep the mirror in step.
        mirror.Next(1, 5);
        int value = k < 96 ? mirror.Next(1, 13) : (k < 104 ? 0 : -1);
        const int r = mirror.Next(0, 100);
        // At difficulty 50 the limit is 25, so r from 0 to 24 turns the card into a joker and 25
        // or more leaves it alone. The extra number is drawn after the card itself is complete,
        // and for jokers and skip cards too.
        if (0.5f * 50.0f > static_cast<float>(r)) {
            value = 0;
        }
        ASSERT_EQ(card->Value, value) << "draw " << i;
    }
}

TEST(GameState, ValueOnlyDrawsSkipJokersAndSkipCards) {
    auto state = EmptyGame(1, 3);
    for (int i = 0; i < 500; i++) {
        const int before = state->cardIdSequence;
        const CardPtr card = state->GetNextCardFromStock(true, false);
        ASSERT_TRUE(card->IsValueCard());
        // The accepted card is the last one generated, so nothing is drawn beyond it.
        EXPECT_EQ(card->Id, state->cardIdSequence - 1);
        EXPECT_GE(card->Id, before) << "rejected cards use up their ids";
    }
    // Each accepted card uses one id, so 500 draws that rejected even one joker or skip card push
    // the sequence past 500.
    EXPECT_GT(state->cardIdSequence, 500);
}

TEST(GameState, DrawingOncePerTurn) {
    auto state = EmptyGame(2);
    // Id 100 marks the pile's card, so it can be recognised later in the next player's hand.
    state->discardPile.Push(Cards({9}, 100)[0]);
    state->TakeCardFromStock();
    EXPECT_TRUE(state->cardDrawn);
    EXPECT_EQ(state->PlayerStates[0]->HandCards.size(), 1u);
    // The first draw closes both sources for the rest of the turn: neither call adds to the hand,
    // and the discard pile keeps its card.
    state->TakeCardFromStock();
    state->TakeCardFromDisposePile();
    EXPECT_EQ(state->PlayerStates[0]->HandCards.size(), 1u);
    EXPECT_EQ(state->discardPile.Count(), 1);

    state->SelectNextPlayer();
    EXPECT_EQ(state->currentPlayerIndex, 1);
    // Passing the turn clears the flag; without that, the next player could not draw.
    EXPECT_FALSE(state->cardDrawn);
    state->TakeCardFromDisposePile();
    EXPECT_EQ(Ids(state->PlayerStates[1]->HandCards), (std::vector<int>{100}));
    EXPECT_EQ(state->discardPile.Count(), 0);

    state->SelectNextPlayer();
    EXPECT_EQ(state->currentPlayerIndex, 0) << "wraps after the last seat";
    // Seat 1 has just taken the only card. A failed take must not count as the draw, or the player
    // would be left without a card for this turn.
    state->TakeCardFromDisposePile();
    EXPECT_FALSE(state->cardDrawn) << "an empty pile gives nothing";
}

TEST(GameState, DisposeAndRemoveFindCardsEverywhere) {
    auto state = EmptyGame(3);
    auto& other = *state->PlayerStates[2];
    other.FirstGroup = Cards({4, 4, 4}, 10);
    other.PhaseCompleted = true;
    // This is a separate object with the id of the group's middle card, so the removal can only
    // succeed by comparing ids.
    const CardPtr copyOfGroupCard = std::make_shared<Card>(11, 4, 1);
    state->RemoveCard(copyOfGroupCard);
    // The card lies in a group of seat 2 while seat 0 has the turn, so the search goes beyond the
    // current player's hand.
    EXPECT_EQ(Ids(other.FirstGroup), (std::vector<int>{10, 12}));

    state->PlayerStates[0]->HandCards = Cards({5, 6});
    const CardPtr five = state->PlayerStates[0]->HandCards[0];
    state->DisposeCard(five);
    EXPECT_EQ(Ids(state->PlayerStates[0]->HandCards), (std::vector<int>{2}));
    EXPECT_EQ(state->discardPile.Peek(), five);
    EXPECT_TRUE(state->cardDisposed);

    // An element of the very list that changes: the call keeps its own reference to the card.
    auto& hand = state->PlayerStates[0]->HandCards;
    hand = Cards({7, 8, 9}, 20);
    // The argument refers to the first element of the hand that the call shortens. Were the card
    // read through that reference after the removal, it would be id 21 and not 20 that lands on
    // the pile.
    state->DisposeCard(hand.front());
    EXPECT_EQ(Ids(hand), (std::vector<int>{21, 22}));
    EXPECT_EQ(state->discardPile.Peek()->Id, 20);
    other.FirstGroup = Cards({4, 4, 4}, 30);
    state->RemoveCard(other.FirstGroup[1]);
    EXPECT_EQ(Ids(other.FirstGroup), (std::vector<int>{30, 32}));
}

TEST(GameState, PlayerLookups) {
    auto state = EmptyGame(3);
    state->PlayerStates[1]->PhaseCompleted = true;
    state->PlayerStates[2]->currentPhaseNumber = 8;
    EXPECT_EQ(state->GetPlayerIndex("2"), 2);
    EXPECT_EQ(state->GetPlayerIndex("7"), -1);
    EXPECT_EQ(state->GetPlayerIndex(state->PlayerStates[1].get()), 1);
    // The stranger has the same name as seat 1 but is another object: lookup by pointer goes by
    // identity, lookup by name by the text.
    const PlayerState stranger("1", "");
    EXPECT_EQ(state->GetPlayerIndex(&stranger), -1);
    EXPECT_EQ(state->PlayersWithCompletedPhase().size(), 1u);
    // The highest phase counts players who have not laid down as well; seat 2 is still collecting.
    EXPECT_EQ(state->MaxCurrentPhase(), 8);
    EXPECT_EQ(state->GetPlayerState(3), nullptr);
    EXPECT_EQ(state->GetPlayerState(-1), nullptr);
}

TEST(GameState, HittingAnywhereTestsEveryLaidDownGroup) {
    auto state = EmptyGame(3);
    auto& player = *state->PlayerStates[2];
    player.FirstGroup = Cards({6, 6, 6}, 10);
    player.SecondGroup = Cards({2, 2, 2}, 20);
    const CardPtr two = Cards({2}, 30)[0];
    // The two would fit the second group, but groups of a player whose phase is not completed do
    // not accept cards. Once the flag is set the same card fits, while a 3 matches neither the
    // sixes nor the twos.
    EXPECT_FALSE(state->CanHitCardAnywhere(two));
    player.PhaseCompleted = true;
    EXPECT_TRUE(state->CanHitCardAnywhere(two));
    EXPECT_FALSE(state->CanHitCardAnywhere(Cards({3}, 31)[0]));
}

TEST(GameState, ComputeCardPointsScoresEachPlayerOncePerRound) {
    auto state = EmptyGame(2);
    state->PlayerStates[0]->HandCards = Cards({11});
    state->PlayerStates[1]->HandCards = Cards({vorra::test::J});
    state->ComputeCardPoints();
    // The repeated call must change nothing: the 11 still counts 10 points and the joker 20, each
    // once.
    state->ComputeCardPoints();
    EXPECT_EQ(state->PlayerStates[0]->roundPoints, std::vector<int32_t>{10});
    EXPECT_EQ(state->PlayerStates[1]->roundPoints, std::vector<int32_t>{20});
    // Moving to round 1 opens a new entry, so the same hand is scored again and the list grows to
    // two.
    state->currentRound = 1;
    state->ComputeCardPoints();
    EXPECT_EQ(state->PlayerStates[0]->roundPoints.size(), 2u);
}

TEST(GameState, PhaseWinnerIsTheFirstPlayerOut) {
    auto state = EmptyGame(3);
    for (auto& player : state->PlayerStates) {
        player->HandCards = Cards({5});
    }
    // Having cards left and no completed phase, nobody qualifies.
    EXPECT_EQ(state->PhaseWinner(), nullptr);
    state->PlayerStates[2]->PhaseCompleted = true;
    state->PlayerStates[2]->HandCards.clear();
    // Seat 1 has completed its phase but still holds a card, so seat 2 remains the winner.
    state->PlayerStates[1]->PhaseCompleted = true;
    EXPECT_EQ(state->PhaseWinner(), state->PlayerStates[2]);
    state->PlayerStates[1]->HandCards.clear();
    // Both are out now, and the answer changes to seat 1: the search goes by seat order, not by
    // who went out earlier.
    EXPECT_EQ(state->PhaseWinner(), state->PlayerStates[1]);
}

TEST(GameState, GameWinner) {
    // Puts a seat on the last phase, index 9, with one score and one card in hand. That card keeps
    // the round running until a case empties a hand.
    auto onLastPhase = [](GameState& state, int seat, bool completed, int points) {
        auto& player = *state.PlayerStates[static_cast<size_t>(seat)];
        player.currentPhaseNumber = 9;
        player.CurrentPhase = state.Phases[9];
        player.PhaseCompleted = completed;
        player.roundPoints = {points};
        player.HandCards = Cards({5}, 100 + seat);
    };
    {
        SCOPED_TRACE("one finalist who laid down wins at once");
        auto state = EmptyGame(3);
        onLastPhase(*state, 1, true, 80);
        // No empty hand is needed here: with nobody else on the last phase, completing it is
        // enough although a card is left.
        EXPECT_EQ(state->GameWinner(), state->PlayerStates[1]);
    }
    {
        SCOPED_TRACE("one finalist still collecting");
        auto state = EmptyGame(3);
        onLastPhase(*state, 1, false, 80);
        EXPECT_EQ(state->GameWinner(), nullptr);
    }
    {
        SCOPED_TRACE("two finalists while the round runs");
        auto state = EmptyGame(3);
        onLastPhase(*state, 0, true, 50);
        onLastPhase(*state, 2, true, 40);
        // Seat 2 has the lower total, but cards still in hand could change the scores, so there is
        // no winner yet.
        EXPECT_EQ(state->GameWinner(), nullptr);
    }
    {
        SCOPED_TRACE("two finalists after the round: lower total wins");
        auto state = EmptyGame(3);
        onLastPhase(*state, 0, true, 50);
        onLastPhase(*state, 2, true, 40);
        // Seat 0 ends the round by going out, yet seat 2 wins with 40 points against 50: going out
        // gives no advantage by itself.
        state->PlayerStates[0]->HandCards.clear();
        EXPECT_EQ(state->GameWinner(), state->PlayerStates[2]);
    }
    {
        SCOPED_TRACE("equal totals: the earliest seat");
        auto state = EmptyGame(3);
        onLastPhase(*state, 1, true, 40);
        onLastPhase(*state, 2, true, 40);
        // Seat 2 goes out, but at 40 points each the lower seat number decides.
        state->PlayerStates[2]->HandCards.clear();
        EXPECT_EQ(state->GameWinner(), state->PlayerStates[1]);
    }
    {
        SCOPED_TRACE("round over but no finalist laid down");
        auto state = EmptyGame(3);
        onLastPhase(*state, 1, false, 40);
        onLastPhase(*state, 2, false, 40);
        // Seat 0 ends the round from an earlier phase. Both finalists are still collecting, so the
        // game has to go on.
        state->PlayerStates[0]->PhaseCompleted = true;
        state->PlayerStates[0]->HandCards.clear();
        EXPECT_EQ(state->GameWinner(), nullptr);
    }
}

TEST(GameState, NextRoundWithoutQuickPlayDealsEveryoneAnew) {
    auto state = Marlix::Game::StartNewGame(std::make_shared<GameSettings>(), 5);
    auto& first = *state->PlayerStates[0];
    auto& last = *state->PlayerStates[3];
    first.PhaseCompleted = true;
    first.FirstGroup = Cards({3, 3, 3}, 500);
    last.currentPhaseNumber = 9;
    last.CurrentPhase = state->Phases[9];
    last.PhaseCompleted = true;
    state->PlayerStates[2]->ActionCard = Cards({vorra::test::S}, 600)[0];
    // Seat 1 holds a group without having completed its phase; in this mode the group is cleared
    // all the same.
    state->PlayerStates[1]->FirstGroup = Cards({8, 8}, 700);
    state->currentPlayerIndex = 2;
    state->cardDrawn = true;
    // The marked card makes it visible whether the old pile survives into the new round.
    state->discardPile.Push(Cards({4}, 800)[0]);

    state->StartNexRound();

    EXPECT_EQ(state->currentRound, 1);
    EXPECT_EQ(state->currentPlayerIndex, 0);
    EXPECT_FALSE(state->cardDrawn || state->cardDisposed);
    EXPECT_EQ(first.currentPhaseNumber, 1);
    EXPECT_EQ(first.CurrentPhase, state->Phases[1]);
    // There is no phase after index 9, so a completed last phase must not advance the number past
    // the end of the list.
    EXPECT_EQ(last.currentPhaseNumber, 9) << "the last phase is kept";
    for (const auto& player : state->PlayerStates) {
        EXPECT_EQ(player->HandCards.size(), 10u);
        EXPECT_TRUE(player->FirstGroup.empty() && player->SecondGroup.empty());
        EXPECT_FALSE(player->PhaseCompleted);
        EXPECT_EQ(player->ActionCard, nullptr);
        EXPECT_TRUE(std::is_sorted(player->HandCards.begin(), player->HandCards.end(),
                                   Card::valueComparer));
    }
    // The pile starts again with a single number card, and its id shows that it is not the one
    // left from before.
    ASSERT_EQ(state->discardPile.Count(), 1);
    EXPECT_TRUE(state->discardPile.Peek()->IsValueCard());
    EXPECT_NE(state->discardPile.Peek()->Id, 800);
}

TEST(GameState, NextRoundWithQuickPlayKeepsUnfinishedHands) {
    auto settings = std::make_shared<GameSettings>();
    settings->QuickPlay = true;
    auto state = Marlix::Game::StartNewGame(settings, 5);
    auto& done = *state->PlayerStates[1];
    auto& collecting = *state->PlayerStates[2];
    done.PhaseCompleted = true;
    // The hand is cut to two cards, so a size of ten afterwards can only come from a new deal.
    done.HandCards = Marlix::CardList(done.HandCards.begin(), done.HandCards.begin() + 2);
    done.FirstGroup = Cards({3, 3, 3}, 500);
    // Seven cards and a group on the table stand for a phase in progress, which quick play carries
    // over.
    collecting.HandCards =
        Marlix::CardList(collecting.HandCards.begin(), collecting.HandCards.begin() + 7);
    collecting.FirstGroup = Cards({9, 9, 9}, 600);
    const auto keptHand = Ids(collecting.HandCards);
    const auto discardBefore = Ids(state->discardPile.AsList());

    state->StartNexRound();

    EXPECT_EQ(done.HandCards.size(), 10u);
    EXPECT_TRUE(done.FirstGroup.empty());
    EXPECT_EQ(done.currentPhaseNumber, 1);
    EXPECT_FALSE(done.PhaseCompleted);
    EXPECT_EQ(Ids(collecting.HandCards), keptHand);
    EXPECT_EQ(Ids(collecting.FirstGroup), (std::vector<int>{600, 601, 602}));
    EXPECT_EQ(collecting.currentPhaseNumber, 0);
    // Unlike a normal new round, the discard pile is carried over card by card.
    EXPECT_EQ(Ids(state->discardPile.AsList()), discardBefore);
}

TEST(GameState, FreezeCompletedGroupsFixesJokersOfLaidDownPhasesOnly) {
    auto state = EmptyGame(2);
    auto& laid = *state->PlayerStates[0];
    laid.CurrentPhase = state->Phases[1];  // set of 3, run of 4
    // In the set the joker becomes 9 like its neighbours. In the run it stands before 5, so it
    // becomes 4.
    laid.FirstGroup = Cards({vorra::test::J, 9, 9}, 10);
    laid.SecondGroup = Cards({vorra::test::J, 5, 6, 7}, 20);
    laid.PhaseCompleted = true;
    auto& collecting = *state->PlayerStates[1];
    // This player has not completed the phase, so the joker must stay free to take another number
    // later.
    collecting.FirstGroup = Cards({vorra::test::J, 2, 2}, 30);

    state->FreezeCompletedGroups();

    EXPECT_EQ(vorra::test::Values(laid.FirstGroup), (std::vector<int>{9, 9, 9}));
    EXPECT_EQ(vorra::test::Values(laid.SecondGroup), (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(collecting.FirstGroup[0]->Value, Card::JOCKER_VALUE);
}

TEST(GameState, FreezeCompletedGroupsOfOneSeatLeavesTheOthers) {
    auto state = EmptyGame(2);
    for (int seat = 0; seat < 2; seat++) {
        auto& laid = *state->PlayerStates[static_cast<size_t>(seat)];
        laid.CurrentPhase = state->Phases[1];  // set of 3, run of 4
        // The factor 20 keeps ids apart: seat 0 uses 10 to 12 and 20 to 23, seat 1 uses 30 to 32
        // and 40 to 43.
        laid.FirstGroup = Cards({vorra::test::J, 9, 9}, 10 + 20 * seat);
        laid.SecondGroup = Cards({vorra::test::J, 5, 6, 7}, 20 + 20 * seat);
        laid.PhaseCompleted = true;
    }

    state->FreezeCompletedGroupsOf(1);
    state->FreezeCompletedGroupsOf(7);  // no such seat: nothing happens

    // Seat 0 has laid down too, so only the seat argument protects its jokers here.
    EXPECT_EQ(state->PlayerStates[0]->FirstGroup[0]->Value, Card::JOCKER_VALUE);
    EXPECT_EQ(state->PlayerStates[0]->SecondGroup[0]->Value, Card::JOCKER_VALUE);
    EXPECT_EQ(vorra::test::Values(state->PlayerStates[1]->FirstGroup), (std::vector<int>{9, 9, 9}));
    EXPECT_EQ(vorra::test::Values(state->PlayerStates[1]->SecondGroup),
              (std::vector<int>{4, 5, 6, 7}));
}

}  // namespace
