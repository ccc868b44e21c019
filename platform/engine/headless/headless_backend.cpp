/*
 * Stands in for a window: the caller injects events, which wait in a queue until the next poll,
 * and the chosen clock also times the silent audio.
 */
#include "platform/engine/headless/headless_backend.h"

#include <stdexcept>

namespace vorra::engine {

namespace {

std::unique_ptr<Clock> MakeClock(HeadlessClock kind) {
    if (kind == HeadlessClock::Real) {
        return std::make_unique<RealClock>();
    }
    return std::make_unique<VirtualClock>();
}

}  // namespace

// The cast holds because MakeClock builds a VirtualClock for that kind. The clock is declared
// before its alias and the audio, so it exists when they are initialised.
HeadlessBackend::HeadlessBackend(int width, int height, HeadlessClock clock)
    : width_(width),
      height_(height),
      clock_(MakeClock(clock)),
      virtualClock_(clock == HeadlessClock::Virtual ? static_cast<VirtualClock*>(clock_.get())
                                                    : nullptr),
      audio_(*clock_) {}

VirtualClock& HeadlessBackend::virtualClock() {
    if (virtualClock_ == nullptr) {
        throw std::logic_error("this headless backend runs on the real clock");
    }
    return *virtualClock_;
}

void HeadlessBackend::PollEvents(std::vector<InputEvent>& events) {
    // Appends after what the caller already has, then empties the queue so that each event is
    // delivered once.
    events.insert(events.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

void HeadlessBackend::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    renderer_.Invalidate();
}

}  // namespace vorra::engine
