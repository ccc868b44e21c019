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
    sleeps_.push_back(length);
    now_ += length;
}

}  // namespace vorra::engine
