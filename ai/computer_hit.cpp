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
    CardList& group = owner.GetPile(place.group);
    if (place.end == GroupEnd::Back) {
        group.push_back(moved);
    } else {
        group.insert(group.begin(), moved);
    }
}

}  // namespace

std::optional<PhaseGroups> GroupsToLayDown(const PlayerState& player) {
    if (!player.CurrentPhase) {
        return std::nullopt;
    }
    const Phase& phase = *player.CurrentPhase;
    std::optional<CardList> group1;
    std::optional<CardList> group2;
    phase.EvaluateCards(player.HandCards, group1, group2);
    if (!group1) {
        return std::nullopt;
    }
    PhaseGroups groups{std::move(*group1), {}};
    if (phase.SecondGoal && group2) {
        groups.second = std::move(*group2);
    }
    return groups;
}

bool CompletePhase(GameState& state) {
    const PlayerStatePtr player = state.CurrentPlayerState();
    if (!player) {
        return false;
    }
    std::optional<PhaseGroups> groups = GroupsToLayDown(*player);
    if (!groups) {
        return false;
    }
    player->FirstGroup.insert(player->FirstGroup.end(), groups->first.begin(), groups->first.end());
    RemoveAll(player->HandCards, groups->first);
    player->SecondGroup.insert(player->SecondGroup.end(), groups->second.begin(),
                               groups->second.end());
    RemoveAll(player->HandCards, groups->second);
    player->PhaseCompleted = true;
    return true;
}

std::optional<HitPlace> FindHitPlace(const CardPtr& card, const GameState& state) {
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

std::optional<HitMove> FindHit(const GameState& state) {
    const PlayerStatePtr player = state.CurrentPlayerState();
    if (!player) {
        return std::nullopt;
    }
    for (const CardPtr& card : player->HandCards) {
        if (std::optional<HitPlace> place = FindHitPlace(card, state)) {
            return HitMove{card, *place};
        }
    }
    return std::nullopt;
}

std::optional<HitMove> HitOneCard(GameState& state) {
    std::optional<HitMove> hit = FindHit(state);
    if (hit) {
        PlaceHit(state, hit->card, hit->place);
    }
    return hit;
}

bool HitCard(GameState& state) {
    return HitOneCard(state).has_value();
}

}  // namespace Marlix::Game
