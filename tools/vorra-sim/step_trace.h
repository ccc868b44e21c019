#pragma once

#include <cstdint>
#include <string>

#include "ai/step_report.h"

namespace vorra::sim {

// One trace line of a self-play step, for example
// "step g=0 n=17 seat=2 hit card=93 target=0 group=1 end=front".
std::string StepTraceLine(int32_t game, int64_t step, const Marlix::Game::StepReport& report);

}  // namespace vorra::sim
