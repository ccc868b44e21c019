#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "ai/computer_turn.h"

namespace Marlix::Game {

// The laid-down groups of a table in the order a hit tries them (seat order, the first group
// before the second), each with what it takes at its ends (PhaseGoal::FitOf), worked out when
// the group is first asked about. One instance answers the questions of one decision about
// many cards; it reads the groups as they are and must not outlive a change of them. A table
// of more seats than it holds is asked group by group.
class HitTargets {
  public:
    explicit HitTargets(const GameState& state);

    // The first place the card fits (FindHitPlace): the end of a group before its front;
    // nothing for a skip card.
    std::optional<HitPlace> PlaceOf(const Card& card);
    // The first of the cards that fits somewhere, with its place (FindHit).
    std::optional<HitMove> FirstFitting(const CardList& cards);
    // Whether some laid-down group could take the card (GameState::CanHitCardAnywhere).
    bool CanTakeAnywhere(const CardPtr& card);

  private:
    static constexpr size_t MAX_SEATS = 4;
    static constexpr size_t MAX_TARGETS = 2 * MAX_SEATS;

    // Set in the constructor for the first `count_` entries; the others stay unused.
    struct Target {
        const PhaseGoal* goal;
        CardList* group;
        int32_t seat;
        int32_t groupNumber;
        // Worked out when first asked for.
        std::optional<GroupFit> fit;
    };

    // The target's fit, worked out on the first call.
    const GroupFit& FitOf(Target& target);
    bool Fits(Target& target, const Card& card, GroupEnd end) {
        return target.goal->Fits(FitOf(target), *target.group, card, end);
    }
    static HitPlace PlaceAt(const Target& target, GroupEnd end) {
        return HitPlace{target.seat, target.groupNumber, end};
    }

    const GameState& state_;
    bool complete_ = true;
    std::array<Target, MAX_TARGETS> targets_;
    size_t count_ = 0;
};

}  // namespace Marlix::Game
