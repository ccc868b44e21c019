/*
 * Puts positions with seat 0 on turn to the local player's policy and checks the move it names,
 * first on tables set up by hand, then over whole games. NextLocalMove names a move without
 * changing the state, ApplyLocalMove carries it out, and TableRefusal is asked in between, on the
 * state as it was before the move. In whole games LocalSeatCheck lets the computer take the same
 * step on a copy and compares the two. That replay needs the shared Game::RND as it stood before
 * the policy chose, so the observer records it after each step and round.
 */
#include "ai/local_player_policy.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ai/computer_turn.h"
#include "ai/self_play.h"
#include "model/game_random.h"
#include "model/stored_game.h"
#include "tests/ai/table.h"
#include "tests/ai/table_rules.h"

namespace {

using Marlix::CardList;
using Marlix::GameState;
using Marlix::GameStatePtr;
using Marlix::LocalMove;
using Kind = Marlix::LocalMove::Kind;
namespace Game = Marlix::Game;
namespace SelfPlay = Marlix::SelfPlay;
using vorra::test::Cards;
using vorra::test::Ids;
using vorra::test::J;
using vorra::test::LayDown;
using vorra::test::MakeTable;
using vorra::test::OneCard;
using vorra::test::S;
using vorra::test::Seat;

// Seat 0 on turn after its draw, with the given hand.
std::unique_ptr<GameState> LocalTurn(int players, const std::vector<int>& hand,
                                     int phase = vorra::test::TWO_SETS_OF_3) {
    auto state = MakeTable(players, phase);
    state->currentPlayerIndex = 0;
    // With the draw marked as made, the policy goes straight to laying down, hitting or ending the
    // turn; left false, it would name a draw instead.
    state->cardDrawn = true;
    // Ids follow the order of the hand from 1, so an expected id is a position in the hand. Cards
    // placed elsewhere get ids of 20 and up to stay distinct.
    Seat(*state, 0).HandCards = Cards(hand, 1);
    return state;
}

// Gives -1 for a null card, so that a row expecting no card can be compared in the same way as the
// others.
int IdOf(const Marlix::CardPtr& card) {
    return card ? card->Id : -1;
}

TEST(LocalPlayerPolicy, NoMoveOutsideSeat0sOwnTurn) {
    struct Row {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each one changes
        // just the table it is handed.
        void (*arrange)(GameState&);
    };
    const Row rows[] = {
        {"a computer seat on turn", [](GameState& s) { s.currentPlayerIndex = 1; }},
        {"the turn's discard is made", [](GameState& s) { s.cardDisposed = true; }},
        {"a skip to serve", [](GameState& s) { Seat(s, 0).ActionCard = OneCard(S, 90); }},
        {"someone has gone out",
         [](GameState& s) {
             // Seat 2 was given no hand, so once its phase lies on the table it is out of cards
             // and the round is over for seat 0 too.
             LayDown(s, 2, Cards({7, 7, 7}, 20), Cards({9, 9, 9}, 30));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The hand holds value cards that could be discarded, so a result of None comes from the
        // row's arrangement and not from a lack of moves.
        auto state = LocalTurn(3, {4, 8, 11});
        row.arrange(*state);
        EXPECT_EQ(Marlix::NextLocalMove(*state).kind, Kind::None);
    }
}

// The discard pile refuses the local player a joker and a skip card; a skip goes to a seat
// only while one holds none. What the computer would discard gives way to the first value
// card, or the turn cannot end.
TEST(LocalPlayerPolicy, ARefusedDiscardGivesWayToTheFirstValueCard) {
    struct Row {
        const char* name;
        std::vector<int> hand;
        bool othersHoldSkips;
        Kind kind;
        int card;    // id; hand ids count from 1
        int target;  // receiving seat of a skip
    };
    // In S J 7 3 the refused skip gives way to the 7, id 3, since the joker before it is refused
    // as well. In J 7 7 2 the computer's own choice is the 2, id 4, which the pile accepts, so the
    // first value card, id 2, is not used. The four jokers stall although seat 2 has groups on the
    // table, because seat 0 has not laid down its own phase and cannot hit yet.
    const Row rows[] = {
        {"a skip nobody can receive", {S, J, 7, 3}, true, Kind::Discard, 3, -1},
        {"a skip nobody can receive, no value card", {S, J}, true, Kind::Stalled, -1, -1},
        {"jokers only", {J, J, J, J}, false, Kind::Stalled, -1, -1},
        {"a skip that can be given", {7, S, 3}, false, Kind::GiveSkip, 2, 2},
        {"a value card", {J, 7, 7, 2}, false, Kind::Discard, 4, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto state = LocalTurn(3, row.hand);
        Seat(*state, 1).HandCards = Cards({1, 2, 3, 4}, 40);
        // The free seat with the fewest cards has laid down: the skip goes there.
        LayDown(*state, 2, Cards({8, 8, 8}, 55), Cards({10, 10, 10}, 58));
        // Three cards against seat 1's four make seat 2 the receiver. The hand must not be empty
        // either: with its phase laid down, seat 2 would then have gone out and the policy would
        // name no move.
        Seat(*state, 2).HandCards = Cards({1, 2, 3}, 50);
        if (row.othersHoldSkips) {
            Seat(*state, 1).ActionCard = OneCard(S, 60);
            Seat(*state, 2).ActionCard = OneCard(S, 61);
        }
        // The stored bytes are taken before the policy is asked, so any change it made to the
        // saved state while choosing would show.
        const std::vector<uint8_t> before = Marlix::WriteStoredGame(*state);

        const LocalMove move = Marlix::NextLocalMove(*state);

        EXPECT_EQ(Marlix::WriteStoredGame(*state), before);
        EXPECT_EQ(move.kind, row.kind);
        EXPECT_EQ(IdOf(move.card), row.card);
        EXPECT_EQ(move.targetPlayer, row.target);
        // A stalled result has no card and is not played, so there is nothing to put to the table.
        if (move.kind != Kind::Stalled) {
            EXPECT_EQ(vorra::test::TableRefusal(*state, move), "");
        }
    }
}

TEST(LocalPlayerPolicy, LayDownCarriesTheGroupsInTheOrderTheComputerLaysThem) {
    // Eight cards for seven places: 9 9 9 can fill the set and 2 3 4 5 the run, with the joker
    // left over. Which cards are used and in what order is the model's choice, so the expected ids
    // are taken from CompletePhase on a copy instead of being written out here.
    auto state = LocalTurn(2, {9, 5, J, 9, 2, 3, 9, 4}, vorra::test::SET_OF_3_RUN_OF_4);
    const GameStatePtr computer = state->DeepClone();
    ASSERT_TRUE(Game::CompletePhase(*computer));

    const LocalMove move = Marlix::NextLocalMove(*state);

    ASSERT_EQ(move.kind, Kind::LayDown);
    EXPECT_EQ(vorra::test::TableRefusal(*state, move), "");
    Marlix::ApplyLocalMove(*state, move);
    const Marlix::PlayerState& local = Seat(*state, 0);
    // The order of the ids counts, not just which cards they are: later hits go to the front or
    // back of a group, so a run laid in another order would have other ends.
    EXPECT_EQ(Ids(move.firstGroup), Ids(computer->PlayerStates[0]->FirstGroup));
    EXPECT_EQ(Ids(move.secondGroup), Ids(computer->PlayerStates[0]->SecondGroup));
    EXPECT_EQ(Ids(local.FirstGroup), Ids(move.firstGroup));
    EXPECT_EQ(Ids(local.SecondGroup), Ids(move.secondGroup));
    EXPECT_EQ(Ids(local.HandCards), Ids(computer->PlayerStates[0]->HandCards));
    EXPECT_TRUE(local.PhaseCompleted);
}

// After the lay-down one hit per move, end before front, seat order, first group first.
TEST(LocalPlayerPolicy, HitsOneCardPerMoveWhereTheComputerWould) {
    auto state = LocalTurn(3, {2, 12, 7}, vorra::test::TWO_RUNS_OF_4);
    LayDown(*state, 0, Cards({3, 4, 5, 6}, 20), Cards({5, 6, 7, 8}, 30));
    LayDown(*state, 1, Cards({8, 9, 10, 11}, 40), Cards({1, 2, 3, 4}, 50));
    // Seat 1 has laid down, so it needs a card in hand; without one it would have gone out and
    // seat 0 could not move.
    Seat(*state, 1).HandCards = Cards({6}, 60);
    struct Expected {
        int card;
        int target;
        int group;
        bool atFront;
    };
    // The 2 goes before 3 4 5 6. The 12 fits neither group of seat 0 and goes behind 8 9 10 11 of
    // seat 1. The 7 now fits behind 2 3 4 5 6 and also before the 8 of seat 1, and seat order
    // decides for seat 0. Each move is applied before the next is asked for, so the groups grow in
    // between.
    const Expected hits[] = {{1, 0, 1, true}, {2, 1, 1, false}, {3, 0, 1, false}};
    for (const Expected& hit : hits) {
        SCOPED_TRACE("card " + std::to_string(hit.card));
        const LocalMove move = Marlix::NextLocalMove(*state);
        ASSERT_EQ(move.kind, Kind::Hit);
        EXPECT_EQ(IdOf(move.card), hit.card);
        EXPECT_EQ(move.targetPlayer, hit.target);
        EXPECT_EQ(move.group, hit.group);
        EXPECT_EQ(move.atFront, hit.atFront);
        EXPECT_EQ(vorra::test::TableRefusal(*state, move), "");
        Marlix::ApplyLocalMove(*state, move);
        const CardList& group = hit.group == 1 ? Seat(*state, hit.target).FirstGroup
                                               : Seat(*state, hit.target).SecondGroup;
        EXPECT_EQ(IdOf(hit.atFront ? group.front() : group.back()), hit.card);
    }
    EXPECT_TRUE(Seat(*state, 0).HandCards.empty());
    EXPECT_EQ(state->PhaseWinner(), state->PlayerStates[0]);
}

TEST(LocalPlayerPolicy, TheEndOfTurnMovesChangeTheModelAsTheTableDoes) {
    auto state = LocalTurn(3, {S, 7, 3});
    const LocalMove give = Marlix::NextLocalMove(*state);
    ASSERT_EQ(give.kind, Kind::GiveSkip);
    Marlix::ApplyLocalMove(*state, give);
    EXPECT_EQ(Ids(Seat(*state, 0).HandCards), (std::vector<int>{2, 3}));
    // Compares pointers: the card object itself passes from the hand to the receiver. Giving a
    // skip leaves the pile and cardDisposed untouched, so the turn is still open and a discard can
    // follow.
    EXPECT_EQ(Seat(*state, give.targetPlayer).ActionCard, give.card);
    EXPECT_EQ(state->discardPile.Count(), 0);
    EXPECT_FALSE(state->cardDisposed);

    state->PlayerStates[1]->ActionCard = state->PlayerStates[2]->ActionCard = OneCard(S, 70);
    const LocalMove discard = Marlix::NextLocalMove(*state);
    ASSERT_EQ(discard.kind, Kind::Discard);
    Marlix::ApplyLocalMove(*state, discard);
    EXPECT_EQ(state->discardPile.Peek(), discard.card);
    EXPECT_EQ(Seat(*state, 0).HandCards.size(), 1u);
    EXPECT_TRUE(state->cardDisposed);
}

// The local player's stock draws are never tuned, whatever the difficulty, and a kept discard
// is the top of the pile.
TEST(LocalPlayerPolicy, DrawsAreTheLocalPlayers) {
    auto state = MakeTable(2);
    state->currentPlayerIndex = 0;
    state->gameSettings->Difficulty = 200.0f;
    // The pair of fives cannot use the empty pile, so the draws in the loop come from the stock;
    // the five pushed after the loop makes a third and is worth taking.
    Seat(*state, 0).HandCards = Cards({5, 5, 11}, 1);
    for (int draw = 0; draw < 30; draw++) {
        state->cardDrawn = false;
        const LocalMove move = Marlix::NextLocalMove(*state);
        ASSERT_EQ(move.kind, Kind::TakeFromStock);
        // The copy must be made before the move is applied, so that both draws start from the same
        // stock. They yield separate objects, hence the comparison by text, and equal id sequences
        // show that both used up the same number of ids.
        const GameStatePtr untuned = state->DeepClone();
        Marlix::ApplyLocalMove(*state, move);
        const Marlix::CardPtr expected = untuned->GetNextCardFromStock(false, false);
        ASSERT_EQ(Seat(*state, 0).HandCards.back()->ToString(), expected->ToString());
        ASSERT_EQ(state->cardIdSequence, untuned->cardIdSequence);
        ASSERT_TRUE(state->cardDrawn);
        // Puts the hand back to 5 5 11, so the next pass decides from the same position.
        Seat(*state, 0).HandCards.pop_back();
    }
    state->cardDrawn = false;
    state->discardPile.Push(OneCard(5, 80));
    const LocalMove take = Marlix::NextLocalMove(*state);
    ASSERT_EQ(take.kind, Kind::TakeFromDiscard);
    Marlix::ApplyLocalMove(*state, take);
    EXPECT_EQ(Seat(*state, 0).HandCards.back()->Id, 80);
    EXPECT_EQ(state->discardPile.Count(), 0);
}

// Watches a game with a local seat 0: every move must be one the table accepts, and, but for
// the two differences of the local player, the move the computer would make in its place.
class LocalSeatCheck : public SelfPlay::Observer {
  public:
    // Takes the random source as it stands now, so the check must be constructed after the game is
    // set up and just before it is played.
    LocalSeatCheck() : rndBefore_(Game::RND) {}

    void LocalMoveChosen(const GameState& state, int64_t step, const LocalMove& move) override {
        // After a first failure the later steps are skipped, which keeps the report to the step
        // where the two first parted.
        if (::testing::Test::HasFailure()) {
            return;
        }
        SCOPED_TRACE("step " + std::to_string(step) + " " + Marlix::LocalMoveName(move.kind));
        kinds[move.kind]++;
        if (move.kind != Kind::Stalled) {
            EXPECT_EQ(vorra::test::TableRefusal(state, move), "");
        }
        // The computer's step on a copy, from the shared random source as the policy found it.
        const System::Random live = Game::RND;
        // The policy may have drawn numbers while choosing. Going back to the earlier source gives
        // the computer the same ones, and putting the live source back afterwards keeps the
        // watching from changing the game.
        Game::RND = rndBefore_;
        const GameStatePtr copy = state.DeepClone();
        Game::StepReport report;
        Game::ComputeNextStep(*copy, Game::LocalSeat::Computer, &report);
        const System::Random afterComputer = Game::RND;
        Game::RND = live;
        Compare(state, *copy, move, report, afterComputer == live);
    }
    // Steps of the other seats and the scoring can use up random numbers as well, so the record is
    // renewed after both, not just after local moves.
    void StepDone(const GameState&, int64_t, const Game::StepReport&) override {
        rndBefore_ = Game::RND;
    }
    void RoundScored(const GameState&) override { rndBefore_ = Game::RND; }

    std::map<Kind, int> kinds;
    int refusedDiscards = 0;

  private:
    // Here state is still as it was before the move, while copy has already taken the computer's
    // step. Equal random draws are demanded for a given skip and an accepted discard, but not
    // where the policy had to choose another card.
    void Compare(const GameState& state, const GameState& copy, const LocalMove& move,
                 const Game::StepReport& report, bool sameRandomDraws) {
        using Game::StepAction;
        switch (report.action) {
            case StepAction::DrawFromStock:
                EXPECT_EQ(move.kind, Kind::TakeFromStock);
                return;
            case StepAction::DrawFromDiscard:
                EXPECT_EQ(move.kind, Kind::TakeFromDiscard);
                return;
            case StepAction::LayDown:
                EXPECT_EQ(move.kind, Kind::LayDown);
                EXPECT_EQ(Ids(move.firstGroup), report.firstGroupIds);
                EXPECT_EQ(Ids(move.secondGroup), report.secondGroupIds);
                return;
            case StepAction::Hit:
                EXPECT_EQ(move.kind, Kind::Hit);
                EXPECT_EQ(IdOf(move.card), report.cardId);
                EXPECT_EQ(move.targetPlayer, report.targetSeat);
                EXPECT_EQ(move.group, report.group);
                EXPECT_EQ(move.atFront, report.end == Game::GroupEnd::Front);
                return;
            case StepAction::GiveSkip:
                EXPECT_EQ(move.kind, Kind::GiveSkip);
                EXPECT_EQ(IdOf(move.card), report.cardId);
                EXPECT_EQ(move.targetPlayer, report.targetSeat);
                EXPECT_TRUE(sameRandomDraws);
                return;
            case StepAction::Discard:
                // The computer's discard has just been made on the copy, so the top of that pile
                // is the card it chose.
                if (copy.discardPile.Peek()->IsValueCard()) {
                    EXPECT_EQ(move.kind, Kind::Discard);
                    EXPECT_EQ(IdOf(move.card), report.cardId);
                    EXPECT_TRUE(sameRandomDraws);
                } else {
                    // A card the pile refuses the local player: the first value card instead.
                    refusedDiscards++;
                    // The hand comes from the original state, not the copy, because move.card is
                    // compared by pointer and the copy has card objects of its own.
                    const CardList& hand = state.PlayerStates[0]->HandCards;
                    const auto value = std::find_if(hand.begin(), hand.end(),
                                                    [](const auto& c) { return c->IsValueCard(); });
                    EXPECT_EQ(move.kind, value == hand.end() ? Kind::Stalled : Kind::Discard);
                    EXPECT_EQ(move.card, value == hand.end() ? nullptr : *value);
                }
                return;
            default:
                ADD_FAILURE() << "the computer would serve or pass, the policy moves";
        }
    }

    System::Random rndBefore_;
};

TEST(LocalSeatGames, FinishWithMovesTheTableAcceptsAndTheComputerWouldMake) {
    struct Row {
        int32_t players;
        bool randomPhases;
        bool quickPlay;
        float difficulty;
    };
    const Row rows[] = {{2, false, false, 0.0f},   {3, false, false, 50.0f},
                        {4, false, false, 100.0f}, {2, true, true, 100.0f},
                        {3, true, false, 25.0f},   {4, true, true, 0.0f}};
    std::map<Kind, int> kinds;
    int won = 0;
    int32_t seed = 4100;
    for (const Row& row : rows) {
        for (int game = 0; game < 8; game++, seed++) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " players " +
                         std::to_string(row.players));
            auto settings = std::make_shared<Marlix::GameSettings>();
            settings->Players = row.players;
            settings->RandomPhases = row.randomPhases;
            settings->QuickPlay = row.quickPlay;
            settings->Difficulty = row.difficulty;
            const GameStatePtr state = SelfPlay::StartGame(settings, SelfPlay::SeedsOf(seed, 0));
            LocalSeatCheck check;
            const SelfPlay::Result result =
                SelfPlay::PlayLocalSeatGame(*state, SelfPlay::LocalSeatLimits{}, &check);
            ASSERT_NE(result.outcome, SelfPlay::Outcome::Stuck);
            // The observer goes silent after a failure, so playing further games would check
            // nothing.
            ASSERT_FALSE(HasFailure());
            if (result.outcome == SelfPlay::Outcome::Won) {
                won++;
                EXPECT_EQ(state->GameWinner(),
                          state->PlayerStates[static_cast<size_t>(result.winner)]);
            } else {
                EXPECT_EQ(result.winner, -1);
            }
            for (const auto& [kind, count] : check.kinds) {
                kinds[kind] += count;
            }
        }
    }
    // Six rows of eight games make 48, so at most seven may end without a winner.
    EXPECT_GT(won, 40);
    for (Kind kind : {Kind::TakeFromStock, Kind::TakeFromDiscard, Kind::LayDown, Kind::Hit,
                      Kind::Discard, Kind::GiveSkip}) {
        EXPECT_GT(kinds[kind], 0) << Marlix::LocalMoveName(kind);
    }
}

// Games that reach the two differences: a skip card nobody can take, and a hand of jokers
// that cannot be discarded, which stalls the game.
TEST(LocalSeatGames, ARefusedSkipIsKeptAndAJokerHandStalls) {
    // These tables are built by hand, so the source is seeded here; otherwise the numbers used by
    // earlier tests would decide how the games run.
    Game::RND = System::Random(8);
    {
        // Both other seats hold a skip, so the one in hand is refused and the 9 goes instead.
        // Exactly one refusal is expected over the game, and more than one discard shows that play
        // went on after it.
        auto state = LocalTurn(3, {S, 9, 4, 4, 4, 11});
        Seat(*state, 1).HandCards = Cards({1, 2, 3, 4, 6, 6, 8}, 40);
        Seat(*state, 2).HandCards = Cards({1, 2, 3, 5, 7, 7, 9}, 50);
        Seat(*state, 1).ActionCard = OneCard(S, 60);
        Seat(*state, 2).ActionCard = OneCard(S, 61);
        state->discardPile.Push(OneCard(10, 62));
        LocalSeatCheck check;
        const SelfPlay::Result result =
            SelfPlay::PlayLocalSeatGame(*state, SelfPlay::LocalSeatLimits{200000, 400}, &check);
        EXPECT_NE(result.outcome, SelfPlay::Outcome::Stuck);
        EXPECT_EQ(check.refusedDiscards, 1);
        EXPECT_GT(check.kinds[Kind::Discard], 1);
    }
    {
        // Four jokers cannot fill two sets of three, and none may be discarded, so the game ends
        // at its first step. It still counts as one refused discard, because the computer would
        // have thrown a joker.
        auto state = LocalTurn(2, {J, J, J, J});
        LocalSeatCheck check;
        const SelfPlay::Result result =
            SelfPlay::PlayLocalSeatGame(*state, SelfPlay::LocalSeatLimits{}, &check);
        EXPECT_EQ(result.outcome, SelfPlay::Outcome::Stalled);
        EXPECT_EQ(result.winner, -1);
        EXPECT_EQ(result.steps, 1);
        EXPECT_EQ(check.kinds[Kind::Stalled], 1);
        EXPECT_EQ(check.refusedDiscards, 1);
    }
}

}  // namespace
