#pragma once

#include <cstdint>
#include <vector>

#include "model/card.h"
#include "model/game_state.h"
#include "model/move.h"

// Seat 0 played by the computer's decisions, but as the local player the table knows: one move
// at a time, each one a tap or a drag the table's piles and seats would accept. The decisions
// are those of the computer turn, with two differences the table's rules force on the local
// player: draws from the stock are the local player's untuned draws, and a card the discard
// pile refuses (a joker, or a skip card nobody can receive) is replaced by the hand's first
// value card.
namespace Marlix {

struct LocalMove {
    enum class Kind {
        // Nothing to do: seat 0 is not on turn, its turn is over, a skip is pending, or the
        // round has ended.
        None,
        // Tap on the stock (GameState::TakeCardFromStock).
        TakeFromStock,
        // Tap on the discard pile (GameState::TakeCardFromDisposePile).
        TakeFromDiscard,
        // Both groups dragged into the own goal rows, card by card at the right end, in list
        // order; then the confirm button.
        LayDown,
        // One hand card dragged onto a laid-down group.
        Hit,
        // A value card dragged onto the discard pile; the turn ends.
        Discard,
        // A skip card dragged onto another seat; the turn ends.
        GiveSkip,
        // The turn cannot end: the hand holds no card the table lets the local player discard.
        Stalled,
    };

    Kind kind = Kind::None;
    // Hit, Discard, GiveSkip: the hand card that moves.
    CardPtr card;
    // LayDown: the cards of the first and the second group, in the order they are laid down
    // (secondGroup empty for a phase of one goal).
    CardList firstGroup;
    CardList secondGroup;
    // Hit: the seat whose group receives the card; GiveSkip: the receiving seat.
    int32_t targetPlayer = -1;
    // Hit: 1 for the first group, 2 for the second.
    int32_t group = 0;
    // Hit: the card goes in front of the group instead of after its last card.
    bool atFront = false;
};

// The next move of seat 0 on the state as it is; the state is not changed. Giving a skip card
// away may draw the receiver from Game::RND, as the computer's choice does, so ask once per
// move and apply what it answers. Like the computer, the policy collects nothing in its goal
// rows before it lays the phase down: it expects them empty until then.
LocalMove NextLocalMove(const GameState& state);
// The same into a move made before, whose lists keep their capacity: a game loop that asks at
// every step allocates nothing for them.
void NextLocalMove(const GameState& state, LocalMove& move);

// The moves of the turn's rules that carry the policy's move out, in order: a draw; for LayDown
// each card put at the end of its goal row, then the confirmation; a hit; a discard; a skip
// card given away. None and Stalled give none.
std::vector<Move> TurnMoves(const LocalMove& move);

// Applies TurnMoves(move) for seat 0 through the turn's rules. The turn is not passed.
void ApplyLocalMove(GameState& state, const LocalMove& move);
// The same for a caller that has found the round going on (RoundIsOver false) and has made no
// move since that could end it.
void ApplyLocalMoveWhileRoundGoesOn(GameState& state, const LocalMove& move);

// A short lower-case name of the kind ("take-stock", "lay-down", ...), for logs and traces.
const char* LocalMoveName(LocalMove::Kind kind);

}  // namespace Marlix
