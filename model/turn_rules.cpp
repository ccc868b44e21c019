#include "model/turn_rules.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "model/card_list.h"
#include "model/game_error.h"

namespace Marlix {

namespace {

// The player at the seat, or null.
PlayerState* SeatOf(const GameState& state, int32_t seat) {
    return state.PlayerAt(seat);
}

// The goal of the player's current phase for group 1 or 2; null when the phase has none.
const PhaseGoal* GoalOf(const PlayerState& player, int32_t group) {
    if (!player.CurrentPhase) {
        return nullptr;
    }
    if (group == 1) {
        return player.CurrentPhase->FirstGoal.get();
    }
    return group == 2 ? player.CurrentPhase->SecondGoal.get() : nullptr;
}

// The cards a player may move: the hand, and the goal rows while they are still collected.
bool MayMove(const PlayerState& player, const CardPtr& card) {
    if (!card) {
        return false;
    }
    if (ListContains(player.HandCards, card)) {
        return true;
    }
    return !player.PhaseCompleted &&
           (ListContains(player.FirstGroup, card) || ListContains(player.SecondGroup, card));
}

MoveRefusal HitRefusal(const GameState& state, const PlayerState& mover, const Move& move) {
    if (!mover.PhaseCompleted) {
        return MoveRefusal::PhaseNotLaidDown;
    }
    if (!move.card || !ListContains(mover.HandCards, move.card)) {
        return MoveRefusal::NotYourCard;
    }
    if (move.card->IsSkipCard()) {
        return MoveRefusal::SkipInGroup;
    }
    PlayerState* const owner = SeatOf(state, move.targetSeat);
    if (!owner) {
        return MoveRefusal::NoSuchSeat;
    }
    const PhaseGoal* const goal = GoalOf(*owner, move.group);
    if (!goal) {
        return MoveRefusal::NoSuchGroup;
    }
    if (!owner->PhaseCompleted) {
        return MoveRefusal::GroupNotLaidDown;
    }
    CardList& group = owner->GetPile(move.group);
    const bool fits = move.end == GroupEnd::Back ? goal->CanAppendToGroup(group, move.card)
                                                 : goal->CanPrependToGroup(group, move.card);
    return fits ? MoveRefusal::None : MoveRefusal::DoesNotFit;
}

MoveRefusal GiveSkipRefusal(const GameState& state, int32_t seat, const PlayerState& mover,
                            const Move& move) {
    if (!state.cardDrawn) {
        return MoveRefusal::DrawFirst;
    }
    if (!MayMove(mover, move.card)) {
        return MoveRefusal::NotYourCard;
    }
    if (!move.card->IsSkipCard()) {
        return MoveRefusal::NotASkipCard;
    }
    if (move.targetSeat == seat) {
        return MoveRefusal::OwnSeat;
    }
    const PlayerState* const receiver = SeatOf(state, move.targetSeat);
    if (!receiver) {
        return MoveRefusal::NoSuchSeat;
    }
    return receiver->ActionCard ? MoveRefusal::SeatHoldsSkip : MoveRefusal::None;
}

// Inserts at the index, clamped to the list's ends.
void InsertAt(CardList& list, const CardPtr& card, int32_t position) {
    const auto index = static_cast<size_t>(std::max(position, 0));
    if (index >= list.size()) {
        list.push_back(card);
    } else {
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), card);
    }
}

// Takes one of the mover's cards out of the hand or a goal row. A card lies in one list of the
// game only, and a move's card is the mover's (Refusal checks it), so this is
// GameState::RemoveCard without searching every other player. The card may be an element of a
// list that changes here: the answer keeps it alive.
CardPtr TakeFromMover(PlayerState& mover, const CardPtr& card) {
    CardPtr taken = card;
    if (!ListRemove(mover.HandCards, taken) && !ListRemove(mover.FirstGroup, taken)) {
        ListRemove(mover.SecondGroup, taken);
    }
    return taken;
}

// Takes one of the mover's cards out, then puts it into the list.
void MoveInto(PlayerState& mover, CardList& list, const CardPtr& card, int32_t position) {
    InsertAt(list, TakeFromMover(mover, card), position);
}

}  // namespace

bool RoundIsOver(const GameState& state) {
    const auto lastPhase = static_cast<int64_t>(state.Phases.size()) - 1;
    const PlayerState* finalist = nullptr;
    int32_t finalists = 0;
    for (const PlayerStatePtr& player : state.PlayerStates) {
        if (player->HasWonPhase()) {
            return true;
        }
        if (player->currentPhaseNumber == lastPhase) {
            finalist = player.get();
            finalists++;
        }
    }
    return finalists == 1 && finalist->PhaseCompleted;
}

namespace {

// TurnRefusal once the round is known to go on.
MoveRefusal SeatRefusal(const GameState& state, int32_t seat) {
    const PlayerState* const player = SeatOf(state, seat);
    if (!player || seat != state.currentPlayerIndex) {
        return MoveRefusal::NotYourTurn;
    }
    if (player->ActionCard) {
        return MoveRefusal::LosesTurnToSkip;
    }
    return state.cardDisposed ? MoveRefusal::TurnOver : MoveRefusal::None;
}

// Refusal, given what TurnRefusal (or SeatRefusal) answers for the seat.
MoveRefusal MoveRefusalOnTurn(const GameState& state, int32_t seat, const Move& move,
                              MoveRefusal turn) {
    if (move.kind == MoveKind::ServeSkip) {
        if (turn != MoveRefusal::LosesTurnToSkip) {
            return turn == MoveRefusal::None ? MoveRefusal::NoSkipToServe : turn;
        }
        return MoveRefusal::None;
    }
    if (turn != MoveRefusal::None) {
        return turn;
    }
    const PlayerState& mover = *SeatOf(state, seat);
    switch (move.kind) {
        case MoveKind::DrawFromStock:
            return state.cardDrawn ? MoveRefusal::AlreadyDrawn : MoveRefusal::None;
        case MoveKind::DrawFromDiscard:
            if (state.cardDrawn) {
                return MoveRefusal::AlreadyDrawn;
            }
            return state.discardPile.Count() == 0 ? MoveRefusal::DiscardPileEmpty
                                                  : MoveRefusal::None;
        case MoveKind::PutIntoGoal:
            if (!MayMove(mover, move.card)) {
                return MoveRefusal::NotYourCard;
            }
            if (move.card->IsSkipCard()) {
                return MoveRefusal::SkipInGroup;
            }
            if (mover.PhaseCompleted) {
                return MoveRefusal::PhaseAlreadyLaidDown;
            }
            return GoalOf(mover, move.group) ? MoveRefusal::None : MoveRefusal::NoSuchGroup;
        case MoveKind::ConfirmPhase:
            if (mover.PhaseCompleted) {
                return MoveRefusal::PhaseAlreadyLaidDown;
            }
            return mover.CurrentPhase &&
                           mover.CurrentPhase->IsGoalReached(mover.FirstGroup, mover.SecondGroup)
                       ? MoveRefusal::None
                       : MoveRefusal::GoalNotReached;
        case MoveKind::Hit:
            return HitRefusal(state, mover, move);
        case MoveKind::Discard:
            if (!state.cardDrawn) {
                return MoveRefusal::DrawFirst;
            }
            if (!MayMove(mover, move.card)) {
                return MoveRefusal::NotYourCard;
            }
            return move.by == Mover::Person && !move.card->IsValueCard()
                       ? MoveRefusal::NotANumberCard
                       : MoveRefusal::None;
        case MoveKind::GiveSkip:
            return GiveSkipRefusal(state, seat, mover, move);
        case MoveKind::TakeIntoHand:
            return MayMove(mover, move.card) ? MoveRefusal::None : MoveRefusal::NotYourCard;
        case MoveKind::SortHand:
        case MoveKind::ServeSkip:
            break;
    }
    return MoveRefusal::None;
}

// Throws GameError with the refusal unless it is None.
void RefuseUnlessNone(const Move& move, MoveRefusal refusal) {
    if (refusal != MoveRefusal::None) {
        std::string message = "Refused move ";
        message += MoveName(move.kind);
        message += ": ";
        message += RefusalName(refusal);
        throw GameError(message);
    }
}

// Makes a move that has been checked.
void Make(GameState& state, int32_t seat, const Move& move) {
    PlayerState& mover = *SeatOf(state, seat);
    switch (move.kind) {
        case MoveKind::DrawFromStock:
            if (move.by == Mover::Person) {
                state.TakeCardFromStock();
            } else {
                mover.HandCards.push_back(state.GetNextCardFromStock(false, true));
                state.cardDrawn = true;
            }
            return;
        case MoveKind::DrawFromDiscard:
            state.TakeCardFromDisposePile();
            return;
        case MoveKind::PutIntoGoal:
            MoveInto(mover, mover.GetPile(move.group), move.card, move.position);
            return;
        case MoveKind::ConfirmPhase:
            mover.PhaseCompleted = true;
            return;
        case MoveKind::Hit: {
            CardList& group = SeatOf(state, move.targetSeat)->GetPile(move.group);
            MoveInto(mover, group, move.card, move.end == GroupEnd::Back ? Move::AT_END : 0);
            return;
        }
        case MoveKind::Discard:
            // GameState::DisposeCard, with the card taken from the mover alone.
            state.discardPile.Push(TakeFromMover(mover, move.card));
            state.cardDisposed = true;
            return;
        case MoveKind::GiveSkip: {
            SeatOf(state, move.targetSeat)->ActionCard = TakeFromMover(mover, move.card);
            // The computer's turn loop passes the turn once both flags are set. The person's
            // turn is ended by the table's hand-over, and the games it stores have this flag
            // clear after a skip given away.
            if (move.by == Mover::Computer) {
                state.cardDisposed = true;
            }
            return;
        }
        case MoveKind::TakeIntoHand:
            MoveInto(mover, mover.HandCards, move.card, move.position);
            return;
        case MoveKind::ServeSkip:
            mover.ActionCard = nullptr;
            state.cardDrawn = true;
            state.cardDisposed = true;
            return;
        case MoveKind::SortHand:
            if (move.order == HandOrder::ByValue) {
                mover.SortCards();
            } else {
                // Colour first, then value; jokers and skip cards (colour 5 or 0) go last.
                const auto rank = [](const Card& card) {
                    const int32_t colour = card.color >= 1 && card.color <= 4 ? card.color : 5;
                    return colour * 100 + card.Value;
                };
                std::stable_sort(
                    mover.HandCards.begin(), mover.HandCards.end(),
                    [&rank](const CardPtr& a, const CardPtr& b) { return rank(*a) < rank(*b); });
            }
            return;
    }
}

}  // namespace

MoveRefusal TurnRefusal(const GameState& state, int32_t seat) {
    return RoundIsOver(state) ? MoveRefusal::RoundOver : SeatRefusal(state, seat);
}

MoveRefusal Refusal(const GameState& state, int32_t seat, const Move& move) {
    return MoveRefusalOnTurn(state, seat, move, TurnRefusal(state, seat));
}

void Apply(GameState& state, int32_t seat, const Move& move) {
    RefuseUnlessNone(move, Refusal(state, seat, move));
    Make(state, seat, move);
}

void ApplyWhileRoundGoesOn(GameState& state, int32_t seat, const Move& move) {
    RefuseUnlessNone(move, MoveRefusalOnTurn(state, seat, move, SeatRefusal(state, seat)));
    Make(state, seat, move);
}

bool EndsTurn(const Move& move) {
    return move.kind == MoveKind::Discard || move.kind == MoveKind::GiveSkip;
}

}  // namespace Marlix
