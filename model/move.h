#pragma once

#include <cstdint>
#include <limits>

#include "model/card.h"
#include "model/group_end.h"

namespace Marlix {

// Who makes a move. The person at the table and the computer play by the same rules but two:
// the computer's stock draws are the tuned ones (the difficulty may turn them into jokers), and
// the person may drop only number cards onto the discard pile.
enum class Mover : uint8_t { Person, Computer };

enum class MoveKind : uint8_t {
    DrawFromStock,
    DrawFromDiscard,
    // A card into one of the mover's own goal rows before the phase is laid down, at a place in
    // the row (clamped to its ends).
    PutIntoGoal,
    // The collected goal rows are laid down as the phase.
    ConfirmPhase,
    // A card onto a laid-down group of any seat, the mover's own included, at one of its ends.
    Hit,
    // A card onto the discard pile; the turn ends.
    Discard,
    // A skip card to another seat, which loses its next turn; the turn ends.
    GiveSkip,
    // A card of the hand, or one collected in a goal row, to a place in the hand.
    TakeIntoHand,
    // The seat on turn loses the turn to the skip card it holds.
    ServeSkip,
    // The hand put in order: by value, or by colour and then value (order).
    SortHand,
};

// How SortHand orders the hand; equal cards keep their order.
enum class HandOrder : uint8_t { ByValue, ByColour };

// One thing a player does in a turn. Gestures, keys, autoplay and the computer all make one;
// the turn's rules (model/turn_rules.h) refuse it with a reason or apply it.
struct Move {
    static constexpr int32_t AT_END = std::numeric_limits<int32_t>::max();

    MoveKind kind = MoveKind::DrawFromStock;
    Mover by = Mover::Person;
    // The card that moves (every kind but the draws, the confirmation and ServeSkip).
    CardPtr card;
    // Hit: the seat whose group receives the card; GiveSkip: the receiving seat.
    int32_t targetSeat = -1;
    // PutIntoGoal, Hit: 1 for the first group, 2 for the second.
    int32_t group = 0;
    // Hit: the end the card goes to.
    GroupEnd end = GroupEnd::Back;
    // PutIntoGoal, TakeIntoHand: the index the card takes in the row; AT_END appends.
    int32_t position = AT_END;
    // SortHand: the order.
    HandOrder order = HandOrder::ByValue;

    static Move DrawFromStock(Mover by = Mover::Person);
    static Move DrawFromDiscard(Mover by = Mover::Person);
    static Move PutIntoGoal(CardPtr card, int32_t group, int32_t position = AT_END,
                            Mover by = Mover::Person);
    static Move ConfirmPhase(Mover by = Mover::Person);
    static Move Hit(CardPtr card, int32_t targetSeat, int32_t group, GroupEnd end,
                    Mover by = Mover::Person);
    static Move Discard(CardPtr card, Mover by = Mover::Person);
    static Move GiveSkip(CardPtr card, int32_t targetSeat, Mover by = Mover::Person);
    static Move TakeIntoHand(CardPtr card, int32_t position = AT_END);
    static Move ServeSkip(Mover by = Mover::Person);
    static Move SortHand(HandOrder order);
};

// Why a move is refused; None when it is allowed.
enum class MoveRefusal : uint8_t {
    None,
    // Someone has gone out, or the game is won: nothing more is played this round.
    RoundOver,
    NotYourTurn,
    // The seat on turn holds a skip: it loses this turn.
    LosesTurnToSkip,
    // The turn's discard is made.
    TurnOver,
    DrawFirst,
    AlreadyDrawn,
    DiscardPileEmpty,
    // The card is not one the mover may move: not in the hand, nor in an own goal row that is
    // still being collected.
    NotYourCard,
    // Only number cards go onto the discard pile by the person's hand.
    NotANumberCard,
    NotASkipCard,
    // A skip card never goes into a group.
    SkipInGroup,
    // Hits need the mover's own phase laid down.
    PhaseNotLaidDown,
    PhaseAlreadyLaidDown,
    // The goal rows do not meet the phase's goals.
    GoalNotReached,
    NoSuchSeat,
    // The phase has no such goal row.
    NoSuchGroup,
    // The group's owner has not laid the phase down.
    GroupNotLaidDown,
    // The card does not fit that end of the group.
    DoesNotFit,
    OwnSeat,
    SeatHoldsSkip,
    NoSkipToServe,
};

// A short lower-case name of the kind ("draw-stock", "hit", ...), for logs and traces.
const char* MoveName(MoveKind kind);
// A short lower-case English phrase for the refusal ("draw first", ...), for logs.
const char* RefusalName(MoveRefusal refusal);

}  // namespace Marlix
