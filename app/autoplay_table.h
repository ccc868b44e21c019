#pragma once

#include <functional>

#include <cstdint>
#include <optional>
#include <string>

#include "ai/local_player_policy.h"
#include "app/autoplay_hand.h"
#include "model/game_state.h"
#include "platform/engine/math/vector.h"
#include "table/table_keyboard.h"

class CardController2;
class GameController2;

namespace vorra::engine {
class GameObject;
}

namespace vorra::app {

// Plays seat 0 at one table scene as a player would: each move of the local-seat-0 policy
// becomes taps on the piles, drags of the card objects onto the goal rows, the discard pile
// or another seat, and a press of the confirm button. After every gesture it lets the table
// settle and holds the game state to what the move does in the model; a gesture the table
// refused, or one that did something else, is a fault. It also counts the turns of the game,
// one per seat's turn, by watching every frame.
class AutoplayTable {
  public:
    enum class RoundEnd {
        // The result dialog is up: someone went out, or the game has a winner.
        Scored,
        // The policy found no move that ends seat 0's turn.
        Stalled,
        // The game ran past the turn limit.
        TooLong,
    };

    // With `keys` seat 0's moves are key presses on the table's keyboard instead of gestures.
    AutoplayTable(AutoplayHand& hand, int64_t maxTurns, bool keys = false);

    // A new game starts counting turns from its first.
    void StartGame();
    // Plays the round in the table scene that is up until it ends in one of the ways above.
    RoundEnd PlayRound();
    // The turns passed on from one seat to the next so far in this game.
    int64_t turns() const { return turns_; }
    // The game as it was when its last allowed turn was passed on (TooLong only): the table
    // goes on playing, but the game counts as given up there.
    const Marlix::GameStatePtr& givenUp() const { return givenUp_; }
    // The game as the table saved it when the result dialog came up (Scored only): the
    // computer routine may still move behind the dialog of a game won before the round's end.
    const Marlix::GameStatePtr& scored() const { return scored_; }
    // Counts the passes of the turn, watching every frame: a computer step takes a frame of
    // its own at least, so none goes unseen.
    void ObserveFrame();

  private:
    Marlix::GameState& State() const;
    GameController2& Table() const;
    // No computer routine, no card in flight, no dialog on its way.
    bool Settled() const;
    bool LocalTurnOpen() const;
    void WaitForLocalTurnOrEnd();

    void DismissHints();
    void Play(const Marlix::LocalMove& move);
    // Drags the card's object so that it lands on the receiver `path` near `aim` (a fraction
    // of the receiver's area from its bottom-left corner), where the card's own receiver test
    // picks that receiver.
    void DragCardTo(const Marlix::CardPtr& card, const std::string& path, engine::Vector2 aim);
    CardController2& CardObject(const Marlix::CardPtr& card) const;
    std::optional<engine::Vector2> DropPoint(CardController2& card,
                                             const engine::GameObject& receiver,
                                             engine::Vector2 aim) const;
    void Confirm();
    // The same moves by keyboard (autoplay_keys.cpp): Tab to a place, the arrows to a card or
    // an end, Enter to act.
    // Leaves out the move's last key, which answers: Play presses it, checks the game in that
    // frame, as after a gesture's end, and then lets the key go.
    vorra::engine::KeyCode PlayByKeys(const Marlix::LocalMove& move);
    void FocusOn(const std::function<bool(const vorra::table::TableKeyboard::Area&)>& wanted,
                 const std::string& what);
    void PickUp(const Marlix::CardPtr& card);
    void Press(vorra::engine::KeyCode key);
    void ExpectState(const Marlix::GameState& expected, const Marlix::LocalMove& move) const;
    std::string Describe(const Marlix::LocalMove& move) const;

    AutoplayHand& hand_;
    int64_t maxTurns_;
    bool keys_ = false;
    int64_t turns_ = 0;
    Marlix::GameStatePtr givenUp_;
    Marlix::GameStatePtr scored_;
    const GameController2* scoredAt_ = nullptr;
    const Marlix::GameState* watched_ = nullptr;
    int32_t watchedRound_ = -1;
    int32_t watchedSeat_ = -1;
};

}  // namespace vorra::app
