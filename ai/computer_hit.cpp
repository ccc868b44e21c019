#include "ai/computer_turn.h"

namespace Marlix::Game {

namespace {

std::optional<GroupEnd> FittingEnd(const PhaseGoal& goal, CardList& group, const CardPtr& card) {
    if (goal.CanAppendToGroup(group, card)) {
        return GroupEnd::Back;
    }
    if (goal.CanPrependToGroup(group, card)) {
        return GroupEnd::Front;
    }
    return std::nullopt;
}

void PlaceHit(GameState& state, const CardPtr& card, const HitPlace& place) {
    // The card may be an element of a list that RemoveCard changes; keep it alive.
    const CardPtr moved = card;
    state.RemoveCard(moved);
    PlayerState& owner = *state.PlayerStates[static_cast<size_t>(place.seat)];
    CardList& group = place.group == 1 ? owner.FirstGroup : owner.SecondGroup;
    if (place.end == GroupEnd::Back) {
        group.push_back(moved);
    } else {
        group.insert(group.begin(), moved);
    }
}

}  // namespace

bool CompletePhase(GameState& state) {
    const PlayerStatePtr player = state.CurrentPlayerState();
    if (!player || !player->CurrentPhase) {
        return false;
    }
    const Phase& phase = *player->CurrentPhase;
    std::optional<CardList> group1;
    std::optional<CardList> group2;
    phase.EvaluateCards(player->HandCards, group1, group2);
    if (!group1) {
        return false;
    }
    player->FirstGroup.insert(player->FirstGroup.end(), group1->begin(), group1->end());
    RemoveAll(player->HandCards, *group1);
    if (phase.SecondGoal && group2) {
        player->SecondGroup.insert(player->SecondGroup.end(), group2->begin(), group2->end());
        RemoveAll(player->HandCards, *group2);
    }
    player->PhaseCompleted = true;
    return true;
}

std::optional<HitPlace> FindHitPlace(const CardPtr& card, GameState& state) {
    if (!card || card->IsSkipCard()) {
        return std::nullopt;
    }
    for (size_t seat = 0; seat < state.PlayerStates.size(); seat++) {
        PlayerState& player = *state.PlayerStates[seat];
        if (!player.PhaseCompleted || !player.CurrentPhase) {
            continue;
        }
        const Phase& phase = *player.CurrentPhase;
        const auto seatIndex = static_cast<int32_t>(seat);
        if (phase.FirstGoal) {
            if (auto end = FittingEnd(*phase.FirstGoal, player.FirstGroup, card)) {
                return HitPlace{seatIndex, 1, *end};
            }
        }
        if (phase.SecondGoal) {
            if (auto end = FittingEnd(*phase.SecondGoal, player.SecondGroup, card)) {
                return HitPlace{seatIndex, 2, *end};
            }
        }
    }
    return std::nullopt;
}

bool TryHit(const CardPtr& card, GameState& state, bool dryRun) {
    const std::optional<HitPlace> place = FindHitPlace(card, state);
    if (!place) {
        return false;
    }
    if (!dryRun) {
        PlaceHit(state, card, *place);
    }
    return true;
}

std::optional<HitMove> HitOneCard(GameState& state) {
    const PlayerStatePtr player = state.CurrentPlayerState();
    if (!player) {
        return std::nullopt;
    }
    // The hand only changes when a card is hit, and then the search ends, so walking the live
    // hand is the same as walking a snapshot of it.
    const CardList& hand = player->HandCards;
    for (const CardPtr& card : hand) {
        if (std::optional<HitPlace> place = FindHitPlace(card, state)) {
            CardPtr hit = card;
            PlaceHit(state, hit, *place);
            return HitMove{std::move(hit), *place};
        }
    }
    return std::nullopt;
}

bool HitCard(GameState& state) {
    return HitOneCard(state).has_value();
}

}  // namespace Marlix::Game
