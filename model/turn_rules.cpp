#include "model/turn_rules.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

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

// Where one of the mover's cards lies: pile 0 is the hand, 1 and 2 the goal rows
// (PlayerState::GetGroup). The refusal finds it, and the move takes it out from there.
struct CardSpot {
    int32_t pile = -1;
    int32_t index = -1;

    bool Found() const { return index >= 0; }
};

// The card's spot in the list, when it lies there.
bool FindIn(const CardList& list, int32_t pile, const CardPtr& card, CardSpot& spot) {
    const int index = ListIndexOf(list, card);
    if (index < 0) {
        return false;
    }
    spot = CardSpot{pile, index};
    return true;
}

// The cards a player may move: the hand, and the goal rows while they are still collected.
// The spot tells where the card was found.
bool MayMove(const PlayerState& player, const CardPtr& card, CardSpot& spot) {
    if (!card) {
        return false;
    }
    if (FindIn(player.HandCards, 0, card, spot)) {
        return true;
    }
    return !player.PhaseCompleted &&
           (FindIn(player.FirstGroup, 1, card, spot) || FindIn(player.SecondGroup, 2, card, spot));
}

MoveRefusal HitRefusal(const GameState& state, const PlayerState& mover, const Move& move,
                       CardSpot& spot) {
    if (!mover.PhaseCompleted) {
        return MoveRefusal::PhaseNotLaidDown;
    }
    if (!move.card || !FindIn(mover.HandCards, 0, move.card, spot)) {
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
    CardList& group = owner->GetGroup(move.group);
    const bool fits = move.end == GroupEnd::Back ? goal->CanAppendToGroup(group, move.card)
                                                 : goal->CanPrependToGroup(group, move.card);
    return fits ? MoveRefusal::None : MoveRefusal::DoesNotFit;
}

MoveRefusal GiveSkipRefusal(const GameState& state, int32_t seat, const PlayerState& mover,
                            const Move& move, CardSpot& spot) {
    if (!state.cardDrawn) {
        return MoveRefusal::DrawFirst;
    }
    if (!MayMove(mover, move.card, spot)) {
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

void InsertBefore(CardList& list, size_t index, CardPtr card) {
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(card));
}
void InsertBefore(Hand& hand, size_t index, CardPtr card) {
    hand.insert(index, std::move(card));
}

// Inserts at the index, clamped to the ends of the list or the hand.
template <typename Cards>
void InsertAt(Cards& cards, CardPtr card, int32_t position) {
    const auto index = static_cast<size_t>(std::max(position, 0));
    if (index >= cards.size()) {
        cards.push_back(std::move(card));
    } else {
        InsertBefore(cards, index, std::move(card));
    }
}

// Takes one of the mover's cards out of the spot where the refusal found it: a card lies in one
// list of the game only, so this is GameState::RemoveCard without searching again or searching
// the other players. The answer is the state's own card object, the one the refusal found by the
// move's card id, which goes on into the list or pile the move puts it in: a move made of other
// cards of the same ids (a copy's, or those of a view of an earlier state) never brings them into
// this state, where freezing a group would change them under their owner.
CardPtr TakeFromMover(PlayerState& mover, const CardSpot& spot) {
    const auto index = static_cast<size_t>(spot.index);
    if (spot.pile == 0) {
        return mover.HandCards.erase(index);
    }
    CardList& list = mover.GetGroup(spot.pile);
    CardPtr taken = std::move(list[index]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    return taken;
}

// Takes one of the mover's cards out, then puts it into the list or the hand.
template <typename Cards>
void MoveInto(PlayerState& mover, Cards& cards, const CardSpot& spot, int32_t position) {
    InsertAt(cards, TakeFromMover(mover, spot), position);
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
inline MoveRefusal SeatRefusal(const GameState& state, int32_t seat) {
    const PlayerState* const player = SeatOf(state, seat);
    if (!player || seat != state.currentPlayerIndex) {
        return MoveRefusal::NotYourTurn;
    }
    if (player->ActionCard) {
        return MoveRefusal::LosesTurnToSkip;
    }
    return state.cardDisposed ? MoveRefusal::TurnOver : MoveRefusal::None;
}

// Refusal, given what TurnRefusal (or SeatRefusal) answers for the seat. The spot receives where
// the move's card lies when the move takes one of the mover's cards.
MoveRefusal MoveRefusalOnTurn(const GameState& state, int32_t seat, const Move& move,
                              MoveRefusal turn, CardSpot& spot) {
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
            if (!MayMove(mover, move.card, spot)) {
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
            return HitRefusal(state, mover, move, spot);
        case MoveKind::Discard:
            if (!state.cardDrawn) {
                return MoveRefusal::DrawFirst;
            }
            if (!MayMove(mover, move.card, spot)) {
                return MoveRefusal::NotYourCard;
            }
            return move.by == Mover::Person && !move.card->IsValueCard()
                       ? MoveRefusal::NotANumberCard
                       : MoveRefusal::None;
        case MoveKind::GiveSkip:
            return GiveSkipRefusal(state, seat, mover, move, spot);
        case MoveKind::TakeIntoHand:
            return MayMove(mover, move.card, spot) ? MoveRefusal::None : MoveRefusal::NotYourCard;
        case MoveKind::SortHand:
        case MoveKind::ServeSkip:
            break;
    }
    return MoveRefusal::None;
}

// Throws GameError with the refusal.
[[noreturn]] void Refuse(const Move& move, MoveRefusal refusal) {
    std::string message = "Refused move ";
    message += MoveName(move.kind);
    message += ": ";
    message += RefusalName(refusal);
    throw GameError(message);
}

// Throws GameError with the refusal unless it is None; inline, as every move passes here.
inline void RefuseUnlessNone(const Move& move, MoveRefusal refusal) {
    if (refusal != MoveRefusal::None) {
        Refuse(move, refusal);
    }
}

// Makes a move that has been checked; the spot is where the check found the move's card.
void Make(GameState& state, int32_t seat, const Move& move, const CardSpot& spot) {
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
            MoveInto(mover, mover.GetGroup(move.group), spot, move.position);
            return;
        case MoveKind::ConfirmPhase:
            mover.PhaseCompleted = true;
            return;
        case MoveKind::Hit: {
            CardList& group = SeatOf(state, move.targetSeat)->GetGroup(move.group);
            MoveInto(mover, group, spot, move.end == GroupEnd::Back ? Move::AT_END : 0);
            return;
        }
        case MoveKind::Discard:
            // GameState::DisposeCard, with the card taken from the mover alone.
            state.discardPile.Push(TakeFromMover(mover, spot));
            state.cardDisposed = true;
            return;
        case MoveKind::GiveSkip: {
            SeatOf(state, move.targetSeat)->ActionCard = TakeFromMover(mover, spot);
            // The computer's turn loop passes the turn once both flags are set. The person's
            // turn is ended by the table's hand-over, and the games it stores have this flag
            // clear after a skip given away.
            if (move.by == Mover::Computer) {
                state.cardDisposed = true;
            }
            return;
        }
        case MoveKind::TakeIntoHand:
            MoveInto(mover, mover.HandCards, spot, move.position);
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
                mover.HandCards.StableSort(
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
    CardSpot spot;
    return MoveRefusalOnTurn(state, seat, move, TurnRefusal(state, seat), spot);
}

void Apply(GameState& state, int32_t seat, const Move& move) {
    CardSpot spot;
    RefuseUnlessNone(move, MoveRefusalOnTurn(state, seat, move, TurnRefusal(state, seat), spot));
    Make(state, seat, move, spot);
}

void ApplyWhileRoundGoesOn(GameState& state, int32_t seat, const Move& move) {
    CardSpot spot;
    RefuseUnlessNone(move, MoveRefusalOnTurn(state, seat, move, SeatRefusal(state, seat), spot));
    Make(state, seat, move, spot);
}

bool EndsTurn(const Move& move) {
    return move.kind == MoveKind::Discard || move.kind == MoveKind::GiveSkip;
}

}  // namespace Marlix
