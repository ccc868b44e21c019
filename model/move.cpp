/*
 * Builds the Move values that describe a player's actions, and gives kinds and refusals their log
 * texts. Each factory goes through one helper that sets the kind, the mover and the card, then
 * fills in just the further fields its kind uses; the rest keep the defaults declared in Move.
 * Nothing is checked here: a null card or a seat out of range is stored as given, so a Move is a
 * request and not proof that it is allowed.
 */
#include "model/move.h"

#include <utility>

namespace Marlix {

namespace {

// The card is taken by value and moved along, so a factory hands its pointer on without another
// copy. Kinds without a card leave it null.
Move Make(MoveKind kind, Mover by, CardPtr card = nullptr) {
    Move move;
    move.kind = kind;
    move.by = by;
    move.card = std::move(card);
    return move;
}

}  // namespace

Move Move::DrawFromStock(Mover by) {
    return Make(MoveKind::DrawFromStock, by);
}

Move Move::DrawFromDiscard(Mover by) {
    return Make(MoveKind::DrawFromDiscard, by);
}

// The position is stored unclamped. AT_END is the largest int32_t, so compare it with the row's
// length before doing arithmetic: AT_END + 1 would overflow.
Move Move::PutIntoGoal(CardPtr card, int32_t group, int32_t position, Mover by) {
    Move move = Make(MoveKind::PutIntoGoal, by, std::move(card));
    move.group = group;
    move.position = position;
    return move;
}

Move Move::ConfirmPhase(Mover by) {
    return Make(MoveKind::ConfirmPhase, by);
}

Move Move::Hit(CardPtr card, int32_t targetSeat, int32_t group, GroupEnd end, Mover by) {
    Move move = Make(MoveKind::Hit, by, std::move(card));
    move.targetSeat = targetSeat;
    move.group = group;
    move.end = end;
    return move;
}

Move Move::Discard(CardPtr card, Mover by) {
    return Make(MoveKind::Discard, by, std::move(card));
}

// The group stays 0, which names neither goal row, since those count from 1.
Move Move::GiveSkip(CardPtr card, int32_t targetSeat, Mover by) {
    Move move = Make(MoveKind::GiveSkip, by, std::move(card));
    move.targetSeat = targetSeat;
    return move;
}

// There is no mover parameter: this move, like SortHand, is made as the Person.
Move Move::TakeIntoHand(CardPtr card, int32_t position) {
    Move move = Make(MoveKind::TakeIntoHand, Mover::Person, std::move(card));
    move.position = position;
    return move;
}

Move Move::ServeSkip(Mover by) {
    return Make(MoveKind::ServeSkip, by);
}

// The card stays null, so look at the kind before following the pointer.
Move Move::SortHand(HandOrder order) {
    Move move = Make(MoveKind::SortHand, Mover::Person);
    move.order = order;
    return move;
}

// The texts are string literals: they stay valid for the whole run and must not be freed.
const char* MoveName(MoveKind kind) {
    switch (kind) {
        case MoveKind::DrawFromStock:
            return "draw-stock";
        case MoveKind::DrawFromDiscard:
            return "draw-discard";
        case MoveKind::PutIntoGoal:
            return "put-into-goal";
        case MoveKind::ConfirmPhase:
            return "confirm-phase";
        case MoveKind::Hit:
            return "hit";
        case MoveKind::Discard:
            return "discard";
        case MoveKind::GiveSkip:
            return "give-skip";
        case MoveKind::TakeIntoHand:
            return "take-into-hand";
        case MoveKind::ServeSkip:
            return "serve-skip";
        case MoveKind::SortHand:
            return "sort-hand";
    }
    // Reached only by a value outside the cases above, such as a cast integer. With no default
    // label, compilers can warn when a new kind lacks its case.
    return "move";
}

// None has a text too, so a result can be logged without testing it first.
const char* RefusalName(MoveRefusal refusal) {
    switch (refusal) {
        case MoveRefusal::None:
            return "allowed";
        case MoveRefusal::RoundOver:
            return "the round is over";
        case MoveRefusal::NotYourTurn:
            return "not your turn";
        case MoveRefusal::LosesTurnToSkip:
            return "the turn is lost to a skip";
        case MoveRefusal::TurnOver:
            return "the turn is over";
        case MoveRefusal::DrawFirst:
            return "draw first";
        case MoveRefusal::AlreadyDrawn:
            return "already drawn";
        case MoveRefusal::DiscardPileEmpty:
            return "the discard pile is empty";
        case MoveRefusal::NotYourCard:
            return "not your card";
        case MoveRefusal::NotANumberCard:
            return "not a number card";
        case MoveRefusal::NotASkipCard:
            return "not a skip card";
        case MoveRefusal::SkipInGroup:
            return "a skip card goes into no group";
        case MoveRefusal::PhaseNotLaidDown:
            return "phase not laid down";
        case MoveRefusal::PhaseAlreadyLaidDown:
            return "phase already laid down";
        case MoveRefusal::GoalNotReached:
            return "the goal is not reached";
        case MoveRefusal::NoSuchSeat:
            return "no such seat";
        case MoveRefusal::NoSuchGroup:
            return "no such group";
        case MoveRefusal::GroupNotLaidDown:
            return "that group is not laid down";
        case MoveRefusal::DoesNotFit:
            return "does not fit that group";
        case MoveRefusal::OwnSeat:
            return "not to your own seat";
        case MoveRefusal::SeatHoldsSkip:
            return "that seat already holds a skip";
        case MoveRefusal::NoSkipToServe:
            return "no skip to serve";
    }
    return "refused";
}

}  // namespace Marlix
