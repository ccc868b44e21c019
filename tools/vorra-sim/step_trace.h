#pragma once

#include <cstdint>
#include <string>

#include "ai/step_report.h"

namespace vorra::sim {

// One trace line of a self-play step: "step g=<game> n=<step> seat=<seat on turn>" and the
// action, one of "serve-skip card=<id>", "pass to=<seat>", "draw-stock card=<id>",
// "draw-discard card=<id>", "lay-down first=<ids> second=<ids>", "hit card=<id>
// target=<seat> group=<1|2> end=<back|front>", "discard card=<id>", "give-skip card=<id>
// to=<seat>" or "stop".
std::string StepTraceLine(int32_t game, int64_t step, const Marlix::Game::StepReport& report);

}  // namespace vorra::sim
