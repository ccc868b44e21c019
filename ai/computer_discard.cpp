#include "ai/computer_turn.h"
#include "ai/hit_targets.h"

#include <algorithm>

#include "model/game_random.h"
#include "model/hand_profile.h"
#include "model/hand_scores.h"
#include "model/turn_rules.h"

namespace Marlix::Game {

namespace {

// The hand position whose removal leaves the highest phase score, or -1. Jokers are kept, and
// so is a card `kept` asks to keep. Equal scores keep the earlier card; a score of 0 is never
// chosen.
template <typename Kept>
int32_t LeastNeededCard(const HandScores& scores, Kept kept) {
    const CardList& hand = scores.Cards();
    // The score of the hand without each card, as if each were taken out, scored and put back.
    int32_t best = 0;
    int32_t choice = -1;
    scores.ForEachScoreWithout([&](size_t position, int32_t score) {
        // Whether to keep the card only matters for a card that would become the choice;
        // asking only then spares most of these searches.
        if (score > best && !kept(hand[position])) {
            best = score;
            choice = static_cast<int32_t>(position);
        }
    });
    return choice;
}

// The same keeping a card the next player could hit once that player has laid down.
int32_t LeastNeededCard(const GameState& state, const HandScores& scores) {
    const PlayerState* const next = state.PlayerAt(state.NextPlayerIndex());
    if (!next || !next->PhaseCompleted) {
        return LeastNeededCard(scores, [](const CardPtr& /*card*/) { return false; });
    }
    HitTargets targets(state);
    return LeastNeededCard(
        scores, [&targets](const CardPtr& card) { return targets.CanTakeAnywhere(card); });
}

int32_t FirstValueCardOrFirst(const CardList& hand) {
    const auto found = std::find_if(hand.begin(), hand.end(),
                                    [](const CardPtr& card) { return card->IsValueCard(); });
    return found == hand.end() ? 0 : static_cast<int32_t>(found - hand.begin());
}

}  // namespace

CardPtr CardToDiscard(const GameState& state) {
    return CardToDiscard(state, nullptr);
}

CardPtr CardToDiscard(const GameState& state, const HandScores* scores) {
    PlayerState* const player = state.CurrentPlayer();
    if (!player || player->HandCards.empty()) {
        return nullptr;
    }
    const Hand& hand = player->HandCards;
    const auto skip = std::find_if(hand.begin(), hand.end(),
                                   [](const CardPtr& card) { return card->IsSkipCard(); });
    if (skip != hand.end()) {
        return *skip;
    }
    int32_t chosen = -1;
    if (!player->PhaseCompleted && player->CurrentPhase) {
        chosen = scores != nullptr
                     ? LeastNeededCard(state, *scores)
                     : LeastNeededCard(state, HandScores(*player->CurrentPhase, hand));
    }
    if (chosen < 0) {
        chosen = FirstValueCardOrFirst(hand);
    }
    return hand[static_cast<size_t>(chosen)];
}

std::optional<DiscardMove> DisposeOneCard(GameState& state, const HandScores* hand) {
    CardPtr card = CardToDiscard(state, hand);
    if (!card) {
        return std::nullopt;
    }
    const int32_t receiver = card->IsSkipCard() ? SkipReceiver(state) : -1;
    ApplyWhileRoundGoesOn(state, state.currentPlayerIndex,
                          receiver >= 0 ? Move::GiveSkip(card, receiver, Mover::Computer)
                                        : Move::Discard(card, Mover::Computer));
    return DiscardMove{std::move(card), receiver};
}

void DisposeCard(GameState& state) {
    DisposeOneCard(state);
}

int32_t SkipReceiver(const GameState& state) {
    const int32_t current = state.currentPlayerIndex;
    const PlayerState* const giver = state.CurrentPlayer();
    const auto seats = static_cast<int32_t>(state.PlayerStates.size());
    auto isCandidate = [&](int32_t seat) {
        return seat != current && !state.PlayerAt(seat)->ActionCard;
    };

    int32_t candidates = 0;
    int32_t fewestCards = -1;
    for (int32_t seat = 0; seat < seats; seat++) {
        if (!isCandidate(seat)) {
            continue;
        }
        candidates++;
        if (fewestCards < 0 || state.PlayerAt(seat)->HandCards.size() <
                                   state.PlayerAt(fewestCards)->HandCards.size()) {
            fewestCards = seat;
        }
    }
    if (fewestCards >= 0 && state.PlayerAt(fewestCards)->PhaseCompleted) {
        return fewestCards;
    }

    // The player furthest ahead of the giver; equal phases go to the later seat.
    const int32_t giverPhase = giver ? giver->currentPhaseNumber : 0;
    int32_t furthestAhead = -1;
    for (int32_t seat = 0; seat < seats; seat++) {
        if (!isCandidate(seat)) {
            continue;
        }
        const int32_t phase = state.PlayerAt(seat)->currentPhaseNumber;
        if (phase > giverPhase &&
            (furthestAhead < 0 || phase >= state.PlayerAt(furthestAhead)->currentPhaseNumber)) {
            furthestAhead = seat;
        }
    }
    if (furthestAhead >= 0) {
        return furthestAhead;
    }

    if (candidates > 0) {
        int32_t pick = RND.Next(0, candidates);
        for (int32_t seat = 0; seat < seats; seat++) {
            if (isCandidate(seat) && pick-- == 0) {
                return seat;
            }
        }
    }
    return -1;
}

int32_t GiveSkipCard(GameState& state, const CardPtr& cardToDispose) {
    const int32_t receiver = SkipReceiver(state);
    if (receiver >= 0) {
        state.PlayerAt(receiver)->ActionCard = cardToDispose;
    } else {
        state.discardPile.Push(cardToDispose);
    }
    return receiver;
}

void DisposeSkipCard(GameState& state, const CardPtr& cardToDispose) {
    GiveSkipCard(state, cardToDispose);
}

}  // namespace Marlix::Game
