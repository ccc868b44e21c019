#include "ai/hit_targets.h"

#include <bit>

namespace Marlix::Game {

namespace {

// Calls visit(goal, group, seat, groupNumber) for the laid-down groups in the order a hit tries
// them, until it answers true; answers whether it did.
template <typename Visit>
bool VisitLaidDownGroups(const GameState& state, Visit visit) {
    for (size_t seat = 0; seat < state.PlayerStates.size(); seat++) {
        PlayerState& player = *state.PlayerStates[seat];
        if (!player.PhaseCompleted || !player.CurrentPhase) {
            continue;
        }
        const Phase& phase = *player.CurrentPhase;
        const auto seatIndex = static_cast<int32_t>(seat);
        if (phase.FirstGoal && visit(*phase.FirstGoal, player.FirstGroup, seatIndex, 1)) {
            return true;
        }
        if (phase.SecondGoal && visit(*phase.SecondGoal, player.SecondGroup, seatIndex, 2)) {
            return true;
        }
    }
    return false;
}

constexpr GroupEnd ENDS[] = {GroupEnd::Back, GroupEnd::Front};

// Places as bits: bit 2 * target + end, so that the lowest set bit is the first place a hit
// tries.
using Slots = uint32_t;

Slots SlotOf(size_t target, GroupEnd end) {
    return Slots{1} << (2 * target + static_cast<size_t>(end));
}

}  // namespace

HitTargets::HitTargets(const GameState& state) : state_(state) {
    if (state.PlayerStates.size() > MAX_SEATS) {
        complete_ = false;
        return;
    }
    VisitLaidDownGroups(
        state, [this](const PhaseGoal& goal, CardList& group, int32_t seat, int32_t groupNumber) {
            Target& target = targets_[count_++];
            target.goal = &goal;
            target.group = &group;
            target.seat = seat;
            target.groupNumber = groupNumber;
            return false;
        });
}

const GroupFit& HitTargets::FitOf(Target& target) {
    if (!target.fit) {
        target.fit = target.goal->FitOf(*target.group);
    }
    return *target.fit;
}

std::optional<HitPlace> HitTargets::PlaceOf(const Card& card) {
    if (card.IsSkipCard()) {
        return std::nullopt;
    }
    std::optional<HitPlace> place;
    if (!complete_) {
        VisitLaidDownGroups(state_, [&](const PhaseGoal& goal, const CardList& group, int32_t seat,
                                        int32_t groupNumber) {
            const GroupFit fit = goal.FitOf(group);
            for (const GroupEnd end : ENDS) {
                if (goal.Fits(fit, group, card, end)) {
                    place = HitPlace{seat, groupNumber, end};
                    return true;
                }
            }
            return false;
        });
        return place;
    }
    // A group is walked only for a card its first number card leaves possible.
    const bool masked = EndMasks::IsMasked(card);
    for (size_t i = 0; i < count_; i++) {
        Target& target = targets_[i];
        const EndMasks may = masked ? target.goal->MayFit(*target.group) : EndMasks();
        for (const GroupEnd end : ENDS) {
            if ((!masked || may.Takes(card, end)) && Fits(target, card, end)) {
                return PlaceAt(target, end);
            }
        }
    }
    return std::nullopt;
}

std::optional<HitMove> HitTargets::FirstFitting(const CardList& cards) {
    if (!complete_) {
        for (const CardPtr& card : cards) {
            if (std::optional<HitPlace> place = PlaceOf(*card)) {
                return HitMove{card, *place};
            }
        }
        return std::nullopt;
    }
    // The places that may take each value and each colour of the masked cards, from the groups'
    // first number cards, so that such a card finds the places to check in two look-ups; a
    // group is walked only when a card may fit it. Every place is checked for other cards.
    std::array<Slots, HandProfile::MAX_VALUE + 1> byValue{};
    std::array<Slots, HandProfile::COLOR_LIMIT> byColor{};
    for (size_t i = 0; i < count_; i++) {
        const EndMasks may = targets_[i].goal->MayFit(*targets_[i].group);
        for (const GroupEnd end : ENDS) {
            const Slots slot = SlotOf(i, end);
            for (uint32_t values = may.values[static_cast<size_t>(end)]; values != 0;
                 values &= values - 1) {
                byValue[static_cast<size_t>(std::countr_zero(values))] |= slot;
            }
            for (uint32_t colors = may.colors; colors != 0; colors &= colors - 1) {
                byColor[static_cast<size_t>(std::countr_zero(colors))] |= slot;
            }
        }
    }
    const Slots all = SlotOf(count_, GroupEnd::Back) - 1;
    for (const CardPtr& card : cards) {
        if (card->IsSkipCard()) {
            continue;
        }
        const Slots candidates = !EndMasks::IsMasked(*card) ? all
                                 : card->IsWildCard()
                                     ? byValue[0]
                                     : byValue[static_cast<size_t>(card->Value)] |
                                           byColor[static_cast<size_t>(card->color)];
        for (Slots slots = candidates; slots != 0; slots &= slots - 1) {
            const auto slot = static_cast<uint32_t>(std::countr_zero(slots));
            Target& target = targets_[slot / 2];
            const GroupEnd end = ENDS[slot % 2];
            if (Fits(target, *card, end)) {
                return HitMove{card, PlaceAt(target, end)};
            }
        }
    }
    return std::nullopt;
}

bool HitTargets::CanTakeAnywhere(const CardPtr& card) {
    if (!complete_) {
        return state_.CanHitCardAnywhere(card);
    }
    for (size_t i = 0; i < count_; i++) {
        Target& target = targets_[i];
        if (target.goal->CanAddCardToGroup(*target.group, FitOf(target), card)) {
            return true;
        }
    }
    return false;
}

}  // namespace Marlix::Game
