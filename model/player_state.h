#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/card.h"
#include "model/hand.h"
#include "model/phase.h"

namespace Marlix {

// One seat of a game: who plays it, the phase being worked on, the hand, the two groups
// collected for (or laid down as) the phase's goals, a pending skip, whether the phase is laid
// down this round, and the penalty points of every finished round. Seat 0 is the local player.
class PlayerState {
  public:
    PlayerState() = default;
    PlayerState(std::string uuid, std::string name)
        : PlayerId(std::move(uuid)), Name(std::move(name)) {}

    std::string PlayerId;
    std::string Name;
    PhasePtr CurrentPhase;
    int32_t currentPhaseNumber = 0;
    Hand HandCards;
    CardList FirstGroup;
    CardList SecondGroup;
    CardPtr ActionCard;
    bool PhaseCompleted = false;
    std::vector<int32_t> roundPoints;

    int32_t OverallPoints() const;
    std::string CurrentPhaseName() const;
    bool HasWonPhase() const { return PhaseCompleted && HandCards.empty(); }
    // 1 first group, 2 second group.
    CardList& GetGroup(int32_t group);
    // This round's penalty points as the cards lie: the hand, and the collected groups while
    // the phase is not laid down.
    int32_t PenaltyPoints() const;
    // Appends PenaltyPoints() to the round points.
    void AddPointsFromHandcards();
    bool CanHitCardHere(const CardPtr& card);
    // Hand by ascending value, equal values keeping their order.
    void SortCards();
};

using PlayerStatePtr = std::shared_ptr<PlayerState>;

}  // namespace Marlix
