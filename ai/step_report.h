#pragma once

#include <cstdint>
#include <vector>

#include "model/move.h"

namespace Marlix::Game {

// The one visible action a computer step performed.
enum class StepAction {
    Stopped,  // nothing done: the round is over, or the local player is on turn
    ServeSkip,
    PassTurn,
    DrawFromStock,
    DrawFromDiscard,
    LayDown,
    Hit,
    Discard,
    GiveSkip,
};

// The end of a laid-down group that a hit card was added to.
using GroupEnd = Marlix::GroupEnd;

// What one step of the computer did, with the cards and seats involved; traces and tests read
// it. A report is reused from step to step, so its lists keep their capacity.
struct StepReport {
    StepAction action = StepAction::Stopped;
    // The seat that acted (for a pass, the seat that gave the turn away).
    int32_t seat = -1;
    // The card served, drawn, hit, discarded or given away.
    int32_t cardId = -1;
    // Pass: the seat now on turn; hit: the owner of the group; give skip: the receiver.
    int32_t targetSeat = -1;
    // Hit: 1 for the first group, 2 for the second.
    int32_t group = 0;
    GroupEnd end = GroupEnd::Back;
    // Lay down: the cards put into the first and the second group.
    std::vector<int32_t> firstGroupIds;
    std::vector<int32_t> secondGroupIds;

    void Reset() {
        action = StepAction::Stopped;
        seat = -1;
        cardId = -1;
        targetSeat = -1;
        group = 0;
        end = GroupEnd::Back;
        firstGroupIds.clear();
        secondGroupIds.clear();
    }
};

}  // namespace Marlix::Game
