#include "ai/local_player_policy.h"

#include <algorithm>

#include "ai/computer_turn.h"
#include "model/turn_rules.h"

namespace Marlix {

namespace {

using Kind = LocalMove::Kind;

// Makes the move one of the kind without a card, keeping the capacity of its lists.
void Make(LocalMove& move, Kind kind) {
    move.kind = kind;
    move.card.reset();
    move.firstGroup.clear();
    move.secondGroup.clear();
    move.targetPlayer = -1;
    move.group = 0;
    move.atFront = false;
}

// Makes the move one of the kind with the card.
void Make(LocalMove& move, Kind kind, CardPtr card) {
    Make(move, kind);
    move.card = std::move(card);
}

// The local player may drop only a value card on the discard pile; a card it refuses gives way
// to the first value card of the hand.
void DiscardOrFirstValueCard(const PlayerState& player, CardPtr card, LocalMove& move) {
    if (card && card->IsValueCard()) {
        Make(move, Kind::Discard, std::move(card));
        return;
    }
    const CardList& hand = player.HandCards;
    const auto value =
        std::find_if(hand.begin(), hand.end(), [](const CardPtr& c) { return c->IsValueCard(); });
    if (value == hand.end()) {
        Make(move, Kind::Stalled);
    } else {
        Make(move, Kind::Discard, *value);
    }
}

void EndOfTurn(const GameState& state, const PlayerState& player, const HandScores* hand,
               LocalMove& move) {
    CardPtr card = Game::CardToDiscard(state, hand);
    if (card && card->IsSkipCard()) {
        const int32_t receiver = Game::SkipReceiver(state);
        if (receiver >= 0) {
            Make(move, Kind::GiveSkip, std::move(card));
            move.targetPlayer = receiver;
            return;
        }
    }
    DiscardOrFirstValueCard(player, std::move(card), move);
}

}  // namespace

LocalMove NextLocalMove(const GameState& state) {
    LocalMove move;
    NextLocalMove(state, move);
    return move;
}

void NextLocalMove(const GameState& state, LocalMove& move) {
    Make(move, Kind::None);
    if (state.currentPlayerIndex != 0 || state.cardDisposed || state.PhaseWinner()) {
        return;
    }
    PlayerState* const player = state.CurrentPlayer();
    if (!player || player->ActionCard) {
        return;
    }
    if (!state.cardDrawn) {
        Make(move, Game::KeepsTopDiscard(state) ? Kind::TakeFromDiscard : Kind::TakeFromStock);
        return;
    }
    // The lay-down and, when the hand does not complete the phase, the discard score the same
    // hand.
    std::optional<HandScores> hand;
    if (player->PhaseCompleted) {
        if (std::optional<Game::HitMove> hit = Game::FindHit(state)) {
            Make(move, Kind::Hit, std::move(hit->card));
            move.targetPlayer = hit->place.seat;
            move.group = hit->place.group;
            move.atFront = hit->place.end == Game::GroupEnd::Front;
            return;
        }
    } else if (player->CurrentPhase) {
        hand.emplace(*player->CurrentPhase, player->HandCards);
        if (Game::GroupsToLayDown(*hand, move.firstGroup, move.secondGroup)) {
            move.kind = Kind::LayDown;
            return;
        }
    }
    if (player->HandCards.empty()) {
        return;
    }
    EndOfTurn(state, *player, hand ? &*hand : nullptr, move);
}

namespace {

// Hands each move of the turn's rules that carries the policy's move out to `take`, in order.
template <typename Take>
void ForEachTurnMove(const LocalMove& move, Take take) {
    switch (move.kind) {
        case Kind::None:
        case Kind::Stalled:
            return;
        case Kind::TakeFromStock:
            take(Move::DrawFromStock());
            return;
        case Kind::TakeFromDiscard:
            take(Move::DrawFromDiscard());
            return;
        case Kind::LayDown:
            for (const CardPtr& card : move.firstGroup) {
                take(Move::PutIntoGoal(card, 1));
            }
            for (const CardPtr& card : move.secondGroup) {
                take(Move::PutIntoGoal(card, 2));
            }
            take(Move::ConfirmPhase());
            return;
        case Kind::Hit:
            take(Move::Hit(move.card, move.targetPlayer, move.group,
                           move.atFront ? GroupEnd::Front : GroupEnd::Back));
            return;
        case Kind::Discard:
            take(Move::Discard(move.card));
            return;
        case Kind::GiveSkip:
            take(Move::GiveSkip(move.card, move.targetPlayer));
            return;
    }
}

}  // namespace

std::vector<Move> TurnMoves(const LocalMove& move) {
    std::vector<Move> moves;
    ForEachTurnMove(move, [&moves](Move part) { moves.push_back(std::move(part)); });
    return moves;
}

void ApplyLocalMove(GameState& state, const LocalMove& move) {
    // Without the list of TurnMoves: self-play applies a move at every step. Only the first part
    // asks whether the round is over: the parts after it are a lay-down's, and the round cannot
    // end before its confirmation, the last part, lays the phase down.
    bool first = true;
    ForEachTurnMove(move, [&state, &first](const Move& part) {
        if (first) {
            Apply(state, 0, part);
            first = false;
        } else {
            ApplyWhileRoundGoesOn(state, 0, part);
        }
    });
}

void ApplyLocalMoveWhileRoundGoesOn(GameState& state, const LocalMove& move) {
    ForEachTurnMove(move, [&state](const Move& part) { ApplyWhileRoundGoesOn(state, 0, part); });
}

const char* LocalMoveName(LocalMove::Kind kind) {
    switch (kind) {
        case Kind::None:
            return "none";
        case Kind::TakeFromStock:
            return "take-stock";
        case Kind::TakeFromDiscard:
            return "take-discard";
        case Kind::LayDown:
            return "lay-down";
        case Kind::Hit:
            return "hit";
        case Kind::Discard:
            return "discard";
        case Kind::GiveSkip:
            return "give-skip";
        case Kind::Stalled:
            return "stalled";
    }
    return "none";
}

}  // namespace Marlix
