#pragma once

#include <chrono>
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

class VirtualClock final : public Clock {
  public:
    double Now() const override { return now_; }
    void SleepUntil(double seconds) override;
    // Moves time on without a sleep (a slow frame, in tests).
    void Advance(double seconds) { now_ += seconds; }
    // The length of every sleep so far, in order.
    const std::vector<double>& sleeps() const { return sleeps_; }

  private:
    double now_ = 0;
    std::vector<double> sleeps_;
};

}  // namespace vorra::engine
