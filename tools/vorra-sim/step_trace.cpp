/*
 * Turns the report of one self-play step into a line of text. StepTraceLine writes the prefix
 * common to all steps, and WriteAction appends the part that depends on the action, reading just
 * the report fields that action uses. The result has no line break; the caller adds it.
 */
#include "tools/vorra-sim/step_trace.h"

#include <sstream>

namespace vorra::sim {

namespace {

using Marlix::Game::GroupEnd;
using Marlix::Game::StepAction;
using Marlix::Game::StepReport;

// An empty list writes nothing, so a lay-down without a second group ends in "second=".
void WriteIds(std::ostream& out, const std::vector<int32_t>& ids) {
    for (size_t i = 0; i < ids.size(); i++) {
        out << (i == 0 ? "" : ",") << ids[i];
    }
}

// An action outside these cases adds nothing, which leaves the line ending in the space after the
// seat.
void WriteAction(std::ostream& out, const StepReport& report) {
    switch (report.action) {
        case StepAction::Stopped:
            out << "stop";
            return;
        case StepAction::ServeSkip:
            out << "serve-skip card=" << report.cardId;
            return;
        case StepAction::PassTurn:
            out << "pass to=" << report.targetSeat;
            return;
        case StepAction::DrawFromStock:
            out << "draw-stock card=" << report.cardId;
            return;
        case StepAction::DrawFromDiscard:
            out << "draw-discard card=" << report.cardId;
            return;
        case StepAction::LayDown:
            out << "lay-down first=";
            WriteIds(out, report.firstGroupIds);
            out << " second=";
            WriteIds(out, report.secondGroupIds);
            return;
        case StepAction::Hit:
            out << "hit card=" << report.cardId << " target=" << report.targetSeat
                << " group=" << report.group
                << " end=" << (report.end == GroupEnd::Front ? "front" : "back");
            return;
        case StepAction::Discard:
            out << "discard card=" << report.cardId;
            return;
        case StepAction::GiveSkip:
            out << "give-skip card=" << report.cardId << " to=" << report.targetSeat;
            return;
    }
}

}  // namespace

// Game 3, step 17, seat 2 hitting card 45 onto the front of seat 0's group 1 gives "step g=3 n=17
// seat=2 hit card=45 target=0 group=1 end=front".
std::string StepTraceLine(int32_t game, int64_t step, const StepReport& report) {
    std::ostringstream out;
    out << "step g=" << game << " n=" << step << " seat=" << report.seat << ' ';
    WriteAction(out, report);
    return out.str();
}

}  // namespace vorra::sim
