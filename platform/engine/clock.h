#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorra::engine {

// The time source of the main loop: where "now" comes from and how the loop waits for the next
// frame. The real clock sleeps the thread; the virtual clock of the headless backend just moves
// its time forward, so tests run as fast as the machine allows and stay deterministic.
class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary start.
    virtual double Now() const = 0;
    // Returns at `seconds` (or at once when that has passed).
    virtual void SleepUntil(double seconds) = 0;
};

class RealClock final : public Clock {
  public:
    RealClock() : start_(std::chrono::steady_clock::now()) {}
    double Now() const override;
    void SleepUntil(double seconds) override;

  private:
    std::chrono::steady_clock::time_point start_;
};

// Time that moves only when the loop sleeps or a test advances it. It remembers the most recent
// sleeps (for the frame-pacing tests) and a running count and total, so that a run of any
// length keeps the same small footprint.
class VirtualClock final : public Clock {
  public:
    static constexpr size_t SLEEP_HISTORY = 1024;

    double Now() const override { return now_; }
    void SleepUntil(double seconds) override;
    // Moves time on without a sleep (a slow frame, in tests).
    void Advance(double seconds) { now_ += seconds; }
    // The length of the last SLEEP_HISTORY sleeps (or all, when fewer), oldest first.
    std::vector<double> sleeps() const;
    // Every sleep so far: how many and how long together.
    uint64_t sleepCount() const { return sleepCount_; }
    double totalSleep() const { return totalSleep_; }

  private:
    double now_ = 0;
    std::array<double, SLEEP_HISTORY> recent_{};
    uint64_t sleepCount_ = 0;
    double totalSleep_ = 0;
};

}  // namespace vorra::engine
