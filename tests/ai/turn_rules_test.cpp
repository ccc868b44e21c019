/*
 * Tests the rule set that decides whether a move is allowed and carries it out. A table of small
 * positions covers the refusals one by one, further tests look at the computer's exceptions, at
 * copies, at the end of the turn and at sorting, and the last compares the rule set with the
 * table's separately written rules over self-played games. The tests ask for a refusal first and
 * then apply the move, which throws when it is refused. Cards are looked up by id in the state at
 * hand, because a copied state holds card objects of its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ai/computer_turn.h"
#include "ai/local_player_policy.h"
#include "ai/self_play.h"
#include "model/game_error.h"
#include "model/game_settings.h"
#include "model/saved_game_text.h"
#include "model/turn_rules.h"
#include "tests/ai/table.h"
#include "tests/ai/table_rules.h"

namespace {

using Marlix::CardList;
using Marlix::CardPtr;
using Marlix::GameState;
using Marlix::GroupEnd;
using Marlix::Move;
using Marlix::Mover;
using Marlix::MoveRefusal;
using vorra::test::Cards;
using vorra::test::J;
using vorra::test::LayDown;
using vorra::test::OneCard;
using vorra::test::S;
using vorra::test::Seat;

// Seat 0 on turn at three seats, on two sets of three; seat 0 holds 7 7 7 J S 4 (ids 1 to 6),
// the others a card each, the discard pile a 9 (id 50).
std::unique_ptr<GameState> LocalTurn() {
    auto state = vorra::test::MakeTable(3, vorra::test::TWO_SETS_OF_3);
    // The shared table starts with seat 1 on turn, and every move of seat 0 would be refused
    // without this.
    state->currentPlayerIndex = 0;
    // Ids run on from the given start, so 4 is the joker, 5 the skip and 6 the number card 4. The
    // rows below refer to the cards by these ids.
    Seat(*state, 0).HandCards = Cards({7, 7, 7, J, S, 4}, 1);
    Seat(*state, 1).HandCards = Cards({2}, 30);
    Seat(*state, 2).HandCards = Cards({3}, 40);
    state->discardPile.Push(OneCard(9, 50));
    return state;
}

// Finds a card of seat 0 by id and gives null when the hand does not hold it. Goal rows are not
// searched, so a card moved there is no longer found.
CardPtr HandCard(GameState& state, int id) {
    for (const CardPtr& card : Seat(state, 0).HandCards) {
        if (card->Id == id) {
            return card;
        }
    }
    return nullptr;
}

// Seat 0 has laid down 7 7 7 and 2 2 2; seat 1 has laid down 5 5 5 and 8 8 8.
void BothLaidDown(GameState& state) {
    LayDown(state, 0, Cards({7, 7, 7}, 60), Cards({2, 2, 2}, 63));
    LayDown(state, 1, Cards({5, 5, 5}, 70), Cards({8, 8, 8}, 73));
    // The hand is replaced and its ids start at 1 again: now 1 is a 5, 2 a 9, 3 the skip and 4 the
    // joker. Seat 2 has laid down nothing, which the row about a missing group relies on.
    Seat(state, 0).HandCards = Cards({5, 9, S, J}, 1);
}

TEST(TurnRules, EveryRefusalSaysWhy) {
    struct Row {
        const char* name;
        std::function<void(GameState&)> setUp;
        // A function and not a finished move, because the card has to come from the state under
        // test after its setup has run.
        std::function<Move(GameState&)> move;
        MoveRefusal expected;
        // Rows that leave the seat out are played by seat 0.
        int seat = 0;
    };
    const auto none = [](GameState&) {};
    const auto drawn = [](GameState& s) { s.cardDrawn = true; };
    // Gives a lookup that is still waiting for its state, hence the two calls in the rows:
    // card(6)(s) is the card with id 6 in s.
    const auto card = [](int id) { return [id](GameState& s) { return HandCard(s, id); }; };
    const std::vector<Row> rows = {
        {"a draw on an open turn", none, [](GameState&) { return Move::DrawFromStock(); },
         MoveRefusal::None},
        {"not on turn", none, [](GameState&) { return Move::DrawFromStock(); },
         MoveRefusal::NotYourTurn, 1},
        {"a seat beyond the players", none, [](GameState&) { return Move::DrawFromStock(); },
         MoveRefusal::NotYourTurn, 7},
        {"a skip to lose the turn to", [](GameState& s) { Seat(s, 0).ActionCard = OneCard(S, 90); },
         [](GameState&) { return Move::DrawFromStock(); }, MoveRefusal::LosesTurnToSkip},
        {"the turn's discard is made", [](GameState& s) { s.cardDrawn = s.cardDisposed = true; },
         [](GameState& s) { return Move::PutIntoGoal(HandCard(s, 1), 1); }, MoveRefusal::TurnOver},
        {"someone has gone out",
         [](GameState& s) {
             // Seat 2 needs both, the groups on the table and an empty hand, to count as having
             // gone out.
             LayDown(s, 2, Cards({1, 1, 1}, 80), Cards({6, 6, 6}, 83)),
                 Seat(s, 2).HandCards.clear();
         },
         [](GameState&) { return Move::DrawFromStock(); }, MoveRefusal::RoundOver},
        {"the only finalist has laid the last phase down",
         [](GameState& s) {
             // Index 9 is the last of the classic phases. Seat 1 still holds a card here, so the
             // round ends through the finished last phase and not through an empty hand.
             Seat(s, 1).currentPhaseNumber = 9;
             Seat(s, 1).CurrentPhase = s.Phases[9];
             Seat(s, 1).PhaseCompleted = true;
         },
         [](GameState&) { return Move::DrawFromStock(); }, MoveRefusal::RoundOver},
        {"a second draw", drawn, [](GameState&) { return Move::DrawFromDiscard(); },
         MoveRefusal::AlreadyDrawn},
        {"an empty discard pile", [](GameState& s) { s.discardPile.Pop(); },
         [](GameState&) { return Move::DrawFromDiscard(); }, MoveRefusal::DiscardPileEmpty},
        {"a discard before the draw", none, [&](GameState& s) { return Move::Discard(card(6)(s)); },
         MoveRefusal::DrawFirst},
        {"a joker onto the discard pile", drawn,
         [&](GameState& s) { return Move::Discard(card(4)(s)); }, MoveRefusal::NotANumberCard},
        {"a skip card onto the discard pile", drawn,
         [&](GameState& s) { return Move::Discard(card(5)(s)); }, MoveRefusal::NotANumberCard},
        {"another seat's card", drawn,
         [](GameState& s) { return Move::Discard(Seat(s, 1).HandCards.front()); },
         MoveRefusal::NotYourCard},
        {"a card collected in a goal row may go",
         [](GameState& s) {
             // The row is still being collected, as the phase is not completed, so its card counts
             // as the seat's own. A later row shows that the same access ends with the lay-down.
             s.cardDrawn = true;
             Seat(s, 0).FirstGroup = Cards({11}, 20);
         },
         [](GameState& s) { return Move::Discard(Seat(s, 0).FirstGroup.front()); },
         MoveRefusal::None},
        {"a skip card into a goal row", none,
         [&](GameState& s) { return Move::PutIntoGoal(card(5)(s), 1); }, MoveRefusal::SkipInGroup},
        {"a goal row the phase lacks",
         [](GameState& s) { s.PlayerStates[0]->CurrentPhase = s.Phases[3]; },
         [&](GameState& s) { return Move::PutIntoGoal(card(1)(s), 2); }, MoveRefusal::NoSuchGroup},
        {"collecting after the lay-down", [](GameState& s) { BothLaidDown(s); },
         [&](GameState& s) { return Move::PutIntoGoal(card(2)(s), 1); },
         MoveRefusal::PhaseAlreadyLaidDown},
        {"confirming rows that miss the goal",
         [](GameState& s) {
             // The first set is there but the second row is empty, and the phase asks for two sets
             // of three.
             Seat(s, 0).FirstGroup = Cards({7, 7, 7}, 20);
         },
         [](GameState&) { return Move::ConfirmPhase(); }, MoveRefusal::GoalNotReached},
        {"confirming rows that meet it",
         [](GameState& s) {
             Seat(s, 0).FirstGroup = Cards({7, 7, 7}, 20);
             // The joker stands in for the third 3, so both rows reach their goal.
             Seat(s, 0).SecondGroup = Cards({3, 3, J}, 23);
         },
         [](GameState&) { return Move::ConfirmPhase(); }, MoveRefusal::None},
        {"confirming twice", [](GameState& s) { BothLaidDown(s); },
         [](GameState&) { return Move::ConfirmPhase(); }, MoveRefusal::PhaseAlreadyLaidDown},
        {"a hit before the own lay-down",
         [](GameState& s) {
             // Only seat 1 has laid down. The group itself exists, so what is refused is the
             // missing phase of seat 0.
             LayDown(s, 1, Cards({5, 5, 5}, 70), Cards({8, 8, 8}, 73));
         },
         [&](GameState& s) { return Move::Hit(card(1)(s), 1, 1, GroupEnd::Back); },
         MoveRefusal::PhaseNotLaidDown},
        {"a hit that fits", [](GameState& s) { BothLaidDown(s); },
         [&](GameState& s) { return Move::Hit(card(1)(s), 1, 1, GroupEnd::Front); },
         MoveRefusal::None},
        {"a hit that does not fit", [](GameState& s) { BothLaidDown(s); },
         [&](GameState& s) { return Move::Hit(card(2)(s), 1, 1, GroupEnd::Back); },
         MoveRefusal::DoesNotFit},
        {"a skip card as a hit", [](GameState& s) { BothLaidDown(s); },
         [&](GameState& s) { return Move::Hit(card(3)(s), 1, 1, GroupEnd::Back); },
         MoveRefusal::SkipInGroup},
        {"a hit on a group not laid down", [](GameState& s) { BothLaidDown(s); },
         [&](GameState& s) { return Move::Hit(card(4)(s), 2, 1, GroupEnd::Back); },
         MoveRefusal::GroupNotLaidDown},
        {"a hit on no seat", [](GameState& s) { BothLaidDown(s); },
         [&](GameState& s) { return Move::Hit(card(4)(s), 5, 1, GroupEnd::Back); },
         MoveRefusal::NoSuchSeat},
        {"a skip given before the draw", none,
         [&](GameState& s) { return Move::GiveSkip(card(5)(s), 1); }, MoveRefusal::DrawFirst},
        {"a number card given as a skip", drawn,
         [&](GameState& s) { return Move::GiveSkip(card(1)(s), 1); }, MoveRefusal::NotASkipCard},
        {"a skip given to the own seat", drawn,
         [&](GameState& s) { return Move::GiveSkip(card(5)(s), 0); }, MoveRefusal::OwnSeat},
        {"a skip given to no seat", drawn,
         [&](GameState& s) { return Move::GiveSkip(card(5)(s), 3); }, MoveRefusal::NoSuchSeat},
        {"a skip given to a seat that holds one",
         [](GameState& s) {
             // The draw has to be marked as done, or the refusal would be the one for a missing
             // draw.
             s.cardDrawn = true;
             Seat(s, 2).ActionCard = OneCard(S, 91);
         },
         [&](GameState& s) { return Move::GiveSkip(card(5)(s), 2); }, MoveRefusal::SeatHoldsSkip},
        {"a laid-down card back into the hand", [](GameState& s) { BothLaidDown(s); },
         [](GameState& s) { return Move::TakeIntoHand(Seat(s, 0).FirstGroup.front()); },
         MoveRefusal::NotYourCard},
        {"no skip to serve", none, [](GameState&) { return Move::ServeSkip(); },
         MoveRefusal::NoSkipToServe},
        {"a skip served", [](GameState& s) { Seat(s, 0).ActionCard = OneCard(S, 90); },
         [](GameState&) { return Move::ServeSkip(); }, MoveRefusal::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto state = LocalTurn();
        row.setUp(*state);
        // Has to follow the setup, which may replace the hand: id 1 is a 7 before both seats have
        // laid down and a 5 after.
        const Move move = row.move(*state);
        const MoveRefusal refusal = Marlix::Refusal(*state, row.seat, move);
        EXPECT_EQ(refusal, row.expected) << Marlix::RefusalName(refusal);
        {
            // The computer's step checks the round itself: without that check every other
            // refusal stands.
            auto unchecked = LocalTurn();
            // A second state is built from scratch so that the call below cannot disturb the one
            // that is used further down.
            row.setUp(*unchecked);
            const Move same = row.move(*unchecked);
            // In the rows for a finished round nothing but the round itself stands in the way:
            // seat 0 is on turn and has not drawn. That is why the same move goes through here.
            if (refusal == MoveRefusal::None || refusal == MoveRefusal::RoundOver) {
                EXPECT_NO_THROW(Marlix::ApplyWhileRoundGoesOn(*unchecked, row.seat, same));
            } else {
                EXPECT_THROW(Marlix::ApplyWhileRoundGoesOn(*unchecked, row.seat, same),
                             Marlix::GameError);
            }
        }
        if (refusal == MoveRefusal::None) {
            EXPECT_NO_THROW(Marlix::Apply(*state, row.seat, move));
            continue;
        }
        // A refused move changes nothing.
        const std::string before = Marlix::ToSavedText(*state);
        EXPECT_THROW(Marlix::Apply(*state, row.seat, move), Marlix::GameError);
        EXPECT_EQ(Marlix::ToSavedText(*state), before);
    }
}

// The two ways the computer's moves differ from the person's.
TEST(TurnRules, TheComputerDrawsTunedCardsAndMayDiscardAnyCard) {
    auto state = LocalTurn();
    state->gameSettings->Difficulty = 200;  // every tuned draw turns into a joker
    state->discardPile.Pop();
    // Both sides start from the same position, so what differs afterwards comes from who makes the
    // move.
    auto computer = state->DeepClone();

    Marlix::Apply(*state, 0, Move::DrawFromStock(Mover::Person));
    Marlix::Apply(*computer, 0, Move::DrawFromStock(Mover::Computer));
    // A drawn card joins the end of the hand, so the last card is the one just taken.
    EXPECT_FALSE(Seat(*state, 0).HandCards.back()->IsWildCard());
    EXPECT_TRUE(Seat(*computer, 0).HandCards.back()->IsWildCard());
    EXPECT_TRUE(state->cardDrawn && computer->cardDrawn);

    // Id 4 is the joker of the starting hand and not the drawn card. The person is refused with
    // it, while the computer gets it onto the pile and ends its turn.
    const Move personsJoker = Move::Discard(HandCard(*state, 4), Mover::Person);
    const Move computersJoker = Move::Discard(HandCard(*computer, 4), Mover::Computer);
    EXPECT_EQ(Marlix::Refusal(*state, 0, personsJoker), MoveRefusal::NotANumberCard);
    Marlix::Apply(*computer, 0, computersJoker);
    EXPECT_EQ(computer->discardPile.Peek()->Id, 4);
    EXPECT_TRUE(computer->cardDisposed);
}

// A move names its card; the state moves its own card of that id. Played on a copy with the
// original's card objects, a lay-down must leave them alone: freezing the copy's groups would
// otherwise give the original's joker, still in its hand, a value.
TEST(TurnRules, AMoveOnACopyMovesTheCopysOwnCards) {
    auto state = LocalTurn();
    Marlix::Apply(*state, 0, Move::DrawFromStock());
    auto copy = state->DeepClone();
    for (int id : {1, 2, 4}) {  // 7, 7 and the joker
        // The card is taken from the original on purpose while the move is applied to the copy, so
        // only the id can link it to the copy's own card.
        Marlix::Apply(*copy, 0, Move::PutIntoGoal(HandCard(*state, id), 1));
    }
    for (const CardPtr& card : Seat(*copy, 0).FirstGroup) {
        // Compares pointers: the ids are equal, but the objects must not be.
        EXPECT_NE(card, HandCard(*state, card->Id)) << card->Id;
    }
    // Set by hand because the second row is empty and confirming the phase would be refused.
    Seat(*copy, 0).PhaseCompleted = true;
    copy->FreezeCompletedGroups();
    // Freezing gives the joker the value it stands for, so 7 7 J ends with a 7.
    EXPECT_EQ(Seat(*copy, 0).FirstGroup.back()->Value, 7);
    EXPECT_TRUE(HandCard(*state, 4)->IsWildCard());
    EXPECT_EQ(Seat(*state, 0).HandCards.Profile().jokers, 1);
}

// Once the discard is made nothing else goes, the lay-down included: the confirm button's
// tap in the computer routine's first pause changes nothing.
TEST(TurnRules, TheEndOfTheTurnIsFinal) {
    auto state = LocalTurn();
    // Both rows already meet the goal. Confirming would be accepted if the turn were still open,
    // so its refusal below can only come from the discard.
    Seat(*state, 0).FirstGroup = Cards({7, 7, 7}, 20);
    Seat(*state, 0).SecondGroup = Cards({3, 3, J}, 23);
    Marlix::Apply(*state, 0, Move::DrawFromStock());
    Marlix::Apply(*state, 0, Move::Discard(HandCard(*state, 6)));
    // The answer depends on the kind of move, so no card is needed to ask.
    EXPECT_TRUE(Marlix::EndsTurn(Move::Discard(nullptr)));
    for (const Move& move :
         {Move::ConfirmPhase(), Move::DrawFromStock(), Move::Discard(HandCard(*state, 1)),
          Move::GiveSkip(HandCard(*state, 5), 1)}) {
        SCOPED_TRACE(Marlix::MoveName(move.kind));
        // The finished turn is reported ahead of other reasons: the second draw would otherwise be
        // refused as already drawn.
        EXPECT_EQ(Marlix::Refusal(*state, 0, move), MoveRefusal::TurnOver);
    }
}

TEST(TurnRules, TheHandSortsByValueOrByColour) {
    auto state = LocalTurn();
    // Each pair is a value and a colour, and the ids follow the order of the list from 1 to 5.
    Seat(*state, 0).HandCards = vorra::test::ColoredCards({{9, 2}, {3, 4}, {J, 5}, {3, 1}, {7, 2}});
    // Sorting changes no card's place on the table, but it is still bound to the turn.
    EXPECT_EQ(Marlix::Refusal(*state, 1, Move::SortHand(Marlix::HandOrder::ByValue)),
              MoveRefusal::NotYourTurn);
    Marlix::Apply(*state, 0, Move::SortHand(Marlix::HandOrder::ByColour));
    // Colour 1 comes first, then colour 2 with its 7 before its 9, then colour 4, and the joker
    // with colour 5 is last.
    EXPECT_EQ(vorra::test::Ids(Seat(*state, 0).HandCards), (std::vector<int>{4, 5, 1, 2, 3}));
    Marlix::Apply(*state, 0, Move::SortHand(Marlix::HandOrder::ByValue));
    // By value the joker leads, then the two 3s with colour 1 before colour 4, then 7 and 9.
    EXPECT_EQ(vorra::test::Ids(Seat(*state, 0).HandCards), (std::vector<int>{3, 4, 2, 5, 1}));
}

// Every move of the person's that the table's own statement of its rules accepts, the rule
// set accepts, and the other way round, over the positions of many self-played games.
class Positions : public Marlix::SelfPlay::Observer {
  public:
    // The chosen move is ignored; the call is used only as a way to see each position in which
    // seat 0 has to act.
    void LocalMoveChosen(const GameState& state, int64_t step,
                         const Marlix::LocalMove& chosen) override {
        (void)step, (void)chosen;
        // The limit is looked at between positions, so a position once begun is finished and the
        // count can end somewhat above 4000.
        if (checked_ >= 4000) {
            return;
        }
        for (const Marlix::LocalMove& move : Candidates(state)) {
            // Every candidate gets its own copy, since applying its parts would change the
            // position for the next one and for the running game. The table is asked before any
            // part is applied.
            const GameStatePtr copy = state.DeepClone();
            const bool tableAccepts = vorra::test::TableRefusal(*copy, move).empty();
            bool rulesAccept = true;
            std::string refused;
            // A local move can consist of several turn moves. Each is applied before the next is
            // judged, because a later part may depend on the earlier ones, and the first refusal
            // settles the answer for the whole.
            for (const Move& part : Marlix::TurnMoves(move)) {
                const MoveRefusal refusal = Marlix::Refusal(*copy, 0, part);
                if (refusal != MoveRefusal::None) {
                    rulesAccept = false;
                    refused = Marlix::RefusalName(refusal);
                    break;
                }
                Marlix::Apply(*copy, 0, part);
            }
            checked_++;
            accepted_ += rulesAccept ? 1 : 0;
            // The two answers must match in both directions. The message asks the table again with
            // the untouched state, as the copy may have moved on by now.
            EXPECT_EQ(rulesAccept, tableAccepts)
                << Marlix::LocalMoveName(move.kind) << " of card "
                << (move.card ? move.card->Id : -1) << " to seat " << move.targetPlayer
                << ": the rules say " << (rulesAccept ? "yes" : refused) << ", the table "
                << vorra::test::TableRefusal(state, move);
        }
    }
    int checked() const { return checked_; }
    int accepted() const { return accepted_; }

  private:
    using GameStatePtr = Marlix::GameStatePtr;
    using Kind = Marlix::LocalMove::Kind;

    // Moves that need no card or seat keep null and -1.
    static Marlix::LocalMove Of(Kind kind, CardPtr card = nullptr, int target = -1) {
        Marlix::LocalMove move;
        move.kind = kind;
        move.card = std::move(card);
        move.targetPlayer = target;
        return move;
    }

    // Lists moves without asking whether they are legal, since the comparison needs refused ones
    // as well. Four players and ten cards in hand give 2 draws and 26 moves a card, 262 before any
    // lay-down.
    static std::vector<Marlix::LocalMove> Candidates(const GameState& state) {
        std::vector<Marlix::LocalMove> moves{Of(Kind::TakeFromStock), Of(Kind::TakeFromDiscard)};
        // One more than there are seats: with four players the numbers run from 0 to 4, so the own
        // seat and one that does not exist are both tried.
        const auto seats = static_cast<int>(state.PlayerStates.size()) + 1;
        for (const CardPtr& card : state.PlayerStates[0]->HandCards) {
            moves.push_back(Of(Kind::Discard, card));
            for (int seat = 0; seat < seats; seat++) {
                moves.push_back(Of(Kind::GiveSkip, card, seat));
                for (int group = 1; group <= 2; group++) {
                    for (bool front : {false, true}) {
                        Marlix::LocalMove hit = Of(Kind::Hit, card, seat);
                        hit.group = group;
                        hit.atFront = front;
                        moves.push_back(hit);
                    }
                }
            }
        }
        // Without groups that reach the goal there is nothing to lay down, and the position adds
        // no such candidate.
        if (auto groups = Marlix::Game::GroupsToLayDown(*state.PlayerStates[0])) {
            Marlix::LocalMove layDown = Of(Kind::LayDown);
            layDown.firstGroup = groups->first;
            layDown.secondGroup = groups->second;
            moves.push_back(layDown);
            // The same cards swapped between the rows miss the goals unless both rows agree.
            std::swap(layDown.firstGroup, layDown.secondGroup);
            moves.push_back(layDown);
        }
        return moves;
    }

    int checked_ = 0;
    int accepted_ = 0;
};

TEST(TurnRules, AgreeWithTheTablesRulesOverManyGames) {
    struct Setting {
        int players;
        bool randomPhases;
        bool quick;
    };
    const Setting settings[] = {{4, false, false}, {2, true, false}, {3, false, true}};
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.players);
        // One observer serves all games of a setting, so its counts add up across them and can end
        // the loop before the sixth game.
        Positions positions;
        for (int game = 0; game < 6 && positions.checked() < 4000; game++) {
            auto gameSettings = std::make_shared<Marlix::GameSettings>();
            gameSettings->Players = setting.players;
            gameSettings->RandomPhases = setting.randomPhases;
            gameSettings->QuickPlay = setting.quick;
            const auto state =
                Marlix::SelfPlay::StartGame(gameSettings, Marlix::SelfPlay::SeedsOf(17, game));
            Marlix::SelfPlay::PlayLocalSeatGame(*state, {20000, 400}, &positions);
        }
        // Guards against games that end too early to offer enough positions for the comparison to
        // mean much.
        EXPECT_GT(positions.checked(), 1000);
        // Both answers occur, so neither side can pass by always saying the same.
        EXPECT_GT(positions.accepted(), 100);
        // Most candidates are illegal by design, so acceptance of half or more would mean the list
        // or the rules have changed.
        EXPECT_LT(positions.accepted(), positions.checked() / 2);
    }
}

}  // namespace
