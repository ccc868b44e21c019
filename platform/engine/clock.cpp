/*
 * Supplies real and simulated time to the loop. RealClock measures and sleeps against one steady
 * start point, so both use the same scale; VirtualClock adds each sleep to its time.
 */
#include "platform/engine/clock.h"

#include <thread>

namespace vorra::engine {

double RealClock::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void RealClock::SleepUntil(double seconds) {
    const auto deadline = start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(seconds));
    std::this_thread::sleep_until(deadline);
}

void VirtualClock::SleepUntil(double seconds) {
    const double length = seconds > now_ ? seconds - now_ : 0.0;
    recent_[static_cast<size_t>(sleepCount_ % SLEEP_HISTORY)] = length;
    ++sleepCount_;
    totalSleep_ += length;
    now_ += length;
}

std::vector<double> VirtualClock::sleeps() const {
    const uint64_t kept = sleepCount_ < SLEEP_HISTORY ? sleepCount_ : SLEEP_HISTORY;
    std::vector<double> result;
    result.reserve(static_cast<size_t>(kept));
    // Sleep i sits in slot i % SLEEP_HISTORY. After 1025 sleeps i runs from 1 to 1024, reading
    // slots 1 to 1023 and then slot 0, which holds the newest.
    for (uint64_t i = sleepCount_ - kept; i < sleepCount_; ++i) {
        result.push_back(recent_[static_cast<size_t>(i % SLEEP_HISTORY)]);
    }
    return result;
}

}  // namespace vorra::engine
