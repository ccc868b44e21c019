#pragma once

#include <cstdint>

#include "model/game_state.h"
#include "model/move.h"

// The rules of a turn, in one place: what a seat may do now and what doing it changes. The
// table's gestures, the local player's policy, autoplay and the computer's steps all ask these
// functions, so that no caller keeps rules of its own.
//
// A turn: the seat on turn draws once (from the stock or the discard pile), may collect cards
// in its goal rows and lay the phase down when they meet its goals, may hit cards onto
// laid-down groups once its own phase is down, and ends the turn with a discard or a skip card
// given to another seat. A seat holding a skip loses its turn. Once someone has gone out, or
// the game is won, nothing more is played in the round. Collecting, hitting and confirming the
// phase are allowed before the draw, as the table always let the person do.
namespace Marlix {

// Whether the round has ended for play: someone has gone out (PhaseWinner), or the game is won
// (GameWinner: the only player on the last phase has laid it down).
bool RoundIsOver(const GameState& state);

// Whether the seat may make any move now: None, or why not (round over, not on turn, a skip to
// lose the turn to, the turn's discard made).
MoveRefusal TurnRefusal(const GameState& state, int32_t seat);

// Why the seat may not make the move now; None when it may. Reads the state only.
MoveRefusal Refusal(const GameState& state, int32_t seat, const Move& move);

// Makes the move for the seat. A refused move is a caller's mistake: it throws GameError with
// the refusal and changes nothing. The turn is not passed: the turn loop does that once a move
// that ends the turn is made (EndsTurn).
void Apply(GameState& state, int32_t seat, const Move& move);

// Apply with every check but whether the round is over, for a caller that has found it going on
// (RoundIsOver false) and has made no move since that could end it: the computer's step asks
// once, then makes its one action (a lay-down's confirmation, which may end the round, comes
// last).
void ApplyWhileRoundGoesOn(GameState& state, int32_t seat, const Move& move);

// Whether the move ends the mover's turn.
bool EndsTurn(const Move& move);

}  // namespace Marlix
