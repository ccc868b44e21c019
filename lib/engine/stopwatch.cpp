/*
 * Subtracts the clock reading kept by Start from the current one; LogTime leaves it in place, so
 * repeated calls each report the total since Start.
 */
#include "lib/engine/stopwatch.h"

#include <string>

#include "platform/core/log.h"
#include "platform/engine/number_format.h"
#include "platform/engine/time.h"

namespace kiv::engine {

void Stopwatch::Start() {
    _startTime = ::vorra::engine::Time::time();
}

void Stopwatch::LogTime(std::string_view msg) const {
    const float elapsed = ::vorra::engine::Time::time() - _startTime;
    ::vorra::Log::Info(::vorra::engine::FormatNumber(elapsed) + "s: " + std::string(msg));
}

}  // namespace kiv::engine
