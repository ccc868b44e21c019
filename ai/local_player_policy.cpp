#include "ai/local_player_policy.h"

#include <algorithm>

#include "ai/computer_turn.h"
#include "model/game_error.h"

namespace Marlix {

namespace {

using Kind = LocalMove::Kind;

LocalMove Move(Kind kind, CardPtr card = nullptr) {
    LocalMove move;
    move.kind = kind;
    move.card = std::move(card);
    return move;
}

// The local player may drop only a value card on the discard pile; a card it refuses gives way
// to the first value card of the hand.
LocalMove DiscardOrFirstValueCard(const PlayerState& player, CardPtr card) {
    if (card && card->IsValueCard()) {
        return Move(Kind::Discard, std::move(card));
    }
    const CardList& hand = player.HandCards;
    const auto value =
        std::find_if(hand.begin(), hand.end(), [](const CardPtr& c) { return c->IsValueCard(); });
    return value == hand.end() ? Move(Kind::Stalled) : Move(Kind::Discard, *value);
}

LocalMove EndOfTurn(const GameState& state, const PlayerState& player) {
    CardPtr card = Game::CardToDiscard(state);
    if (card && card->IsSkipCard()) {
        const int32_t receiver = Game::SkipReceiver(state);
        if (receiver >= 0) {
            LocalMove move = Move(Kind::GiveSkip, std::move(card));
            move.targetPlayer = receiver;
            return move;
        }
    }
    return DiscardOrFirstValueCard(player, std::move(card));
}

// A goal row's drop: the card leaves wherever it lies and enters the row at the index of its
// placeholder (front or past the end).
void DropIntoGroup(GameState& state, CardList& group, const CardPtr& card, bool atFront) {
    // The card may be an element of a list RemoveCard changes; keep it alive.
    const CardPtr moved = card;
    state.RemoveCard(moved);
    group.insert(atFront ? group.begin() : group.end(), moved);
}

}  // namespace

LocalMove NextLocalMove(const GameState& state) {
    if (state.currentPlayerIndex != 0 || state.cardDisposed || state.PhaseWinner()) {
        return Move(Kind::None);
    }
    const PlayerStatePtr player = state.CurrentPlayerState();
    if (!player || player->ActionCard) {
        return Move(Kind::None);
    }
    if (!state.cardDrawn) {
        return Move(Game::KeepsTopDiscard(state) ? Kind::TakeFromDiscard : Kind::TakeFromStock);
    }
    if (!player->PhaseCompleted) {
        if (std::optional<Game::PhaseGroups> groups = Game::GroupsToLayDown(*player)) {
            LocalMove move = Move(Kind::LayDown);
            move.firstGroup = std::move(groups->first);
            move.secondGroup = std::move(groups->second);
            return move;
        }
    } else if (std::optional<Game::HitMove> hit = Game::FindHit(state)) {
        LocalMove move = Move(Kind::Hit, std::move(hit->card));
        move.targetPlayer = hit->place.seat;
        move.group = hit->place.group;
        move.atFront = hit->place.end == Game::GroupEnd::Front;
        return move;
    }
    if (player->HandCards.empty()) {
        return Move(Kind::None);
    }
    return EndOfTurn(state, *player);
}

void ApplyLocalMove(GameState& state, const LocalMove& move) {
    switch (move.kind) {
        case Kind::None:
        case Kind::Stalled:
            return;
        case Kind::TakeFromStock:
            state.TakeCardFromStock();
            return;
        case Kind::TakeFromDiscard:
            state.TakeCardFromDisposePile();
            return;
        case Kind::LayDown: {
            PlayerState& player = *state.GetPlayerState(0);
            for (const CardPtr& card : move.firstGroup) {
                DropIntoGroup(state, player.FirstGroup, card, false);
            }
            for (const CardPtr& card : move.secondGroup) {
                DropIntoGroup(state, player.SecondGroup, card, false);
            }
            player.PhaseCompleted = true;
            return;
        }
        case Kind::Hit: {
            if (move.group != 1 && move.group != 2) {
                throw GameError("Illegal pile index " + std::to_string(move.group));
            }
            PlayerState& owner = *state.GetPlayerState(move.targetPlayer);
            DropIntoGroup(state, owner.GetPile(move.group), move.card, move.atFront);
            return;
        }
        case Kind::Discard:
            state.DisposeCard(move.card);
            return;
        case Kind::GiveSkip: {
            const CardPtr card = move.card;
            state.RemoveCard(card);
            state.GetPlayerState(move.targetPlayer)->ActionCard = card;
            return;
        }
    }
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
