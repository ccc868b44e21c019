/*
 * Works out a seat's points, phase name and groups, and whether a card can be hit.
 * AddPointsFromHandcards has to run while the round's cards and PhaseCompleted still stand,
 * because PenaltyPoints reads both.
 */
#include "model/player_state.h"

#include <algorithm>
#include <numeric>

#include "model/card_list.h"
#include "model/game_error.h"

namespace Marlix {

int32_t PlayerState::OverallPoints() const {
    return std::accumulate(roundPoints.begin(), roundPoints.end(), int32_t{0});
}

std::string PlayerState::CurrentPhaseName() const {
    // The phase number counts from 0, so 0 reads "Phase 1"; widening it first keeps the addition
    // from overflowing.
    return "Phase " + std::to_string(static_cast<int64_t>(currentPhaseNumber) + 1);
}

CardList& PlayerState::GetGroup(int32_t group) {
    switch (group) {
        case 1:
            return FirstGroup;
        case 2:
            return SecondGroup;
        default:
            throw GameError("Illegal group index " + std::to_string(group));
    }
}

int32_t PlayerState::PenaltyPoints() const {
    auto sum = [](const CardList& cards) {
        int32_t points = 0;
        for (const CardPtr& card : cards) {
            points += card->Points();
        }
        return points;
    };
    int32_t points = sum(HandCards);
    if (!PhaseCompleted) {
        points += sum(FirstGroup) + sum(SecondGroup);
    }
    return points;
}

void PlayerState::AddPointsFromHandcards() {
    roundPoints.push_back(PenaltyPoints());
}

bool PlayerState::CanHitCardHere(const CardPtr& card) {
    if (!PhaseCompleted || !CurrentPhase) {
        return false;
    }
    // The result does not tell which group takes the card, only that one of them does.
    if (CurrentPhase->FirstGoal && CurrentPhase->FirstGoal->CanAddCardToGroup(FirstGroup, card)) {
        return true;
    }
    return CurrentPhase->SecondGoal &&
           CurrentPhase->SecondGoal->CanAddCardToGroup(SecondGroup, card);
}

void PlayerState::SortCards() {
    HandCards.SortByValue();
}

}  // namespace Marlix
