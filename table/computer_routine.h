#pragma once

#include <functional>

#include "ai/step_report.h"
#include "model/game_state.h"
#include "platform/engine/routine.h"
#include "table/cards/card_table.h"

namespace vorra::engine {
class Component;
}

// Plays the computer players' turns on the table as a timed routine. The local player's turn
// ends here (final until the routine passes the turn on); the routine then pauses, passes the
// turn and makes one computer step per pause, synchronising the table after each, until seat 0
// is on turn again, and saves the game. A table opened on a computer turn is carried on the same
// way. The routine runs on the host component and ends with it; Cancel stops it and opens the
// local turn again (an undo in the routine's first pause).
class ComputerRoutine {
  public:
    // The game being played now, asked afresh at every step: an undo may replace it.
    using GameSource = std::function<Marlix::GameStatePtr()>;
    // Hears of each computer step, after it was made and before the table shows it.
    using StepListener =
        std::function<void(const Marlix::Game::StepReport&, const Marlix::GameState&)>;

    ComputerRoutine(vorra::engine::Component& host, ICardTable& table, GameSource game);
    ComputerRoutine(const ComputerRoutine&) = delete;
    ComputerRoutine& operator=(const ComputerRoutine&) = delete;

    // Whether a routine is running.
    bool Running() const { return running_; }
    // Whether the local player has ended the turn and the routine has not yet passed it on.
    bool LocalTurnEnded() const { return turnEnded_; }

    // Ends the local player's turn for good (its skip card slot cleared) and, unless that ended
    // the round, starts the routine.
    void EndLocalTurn();
    // Starts the routine that passes the turn on. A routine still running is in its last pause,
    // after it gave the turn back; the new one takes over from it.
    void Start();
    // After the table's first synchronisation: a computer player on turn plays on at once.
    void CarryOnOpenedTurn();
    // Stops the routine; the local player's turn is open again.
    void Cancel();

    StepListener onStep;

  private:
    // With passTurn false the routine starts with the player on turn instead of passing the
    // turn first.
    vorra::engine::Routine Play(bool passTurn);
    // One computer step on the current game; false when there is nothing more to do.
    bool ComputeStep();
    void Launch(bool passTurn);

    vorra::engine::Component& host_;
    ICardTable& table_;
    GameSource game_;
    bool turnEnded_ = false;
    bool running_ = false;
    vorra::engine::RoutineHandle routine_;
    // A member, not a local of the routine: it lives across the routine's waits.
    Marlix::Game::StepReport report_;
};
