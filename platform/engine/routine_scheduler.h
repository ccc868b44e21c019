#pragma once

#include <memory>
#include <vector>

#include "platform/engine/routine.h"

namespace vorra::engine {

class Component;
struct TimeState;

// Keeps the started routines and resumes each one, once per frame at most, when what it waits
// for has come. A routine stops when it is asked to, when its component is destroyed and when
// its object becomes inactive; its frame is freed only while it is not running, so a routine
// may stop itself or its siblings safely.
class RoutineScheduler {
  public:
    explicit RoutineScheduler(const TimeState& time) : time_(time) {}
    ~RoutineScheduler();

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component& owner);
    // Resumes the routines whose wait is over (once per frame, after the updates).
    void Tick();
    size_t Count() const { return routines_.size(); }
    // Frees every routine at once (engine shutdown).
    void Clear();

    // Seconds of the real clock from now until the first routine's wait can end: 0 when one
    // waits for frames or a condition (which only frames can tell), infinity when none waits.
    double SecondsUntilNextWake() const;

    double ScaledNow() const;
    double UnscaledNow() const;
    int Frame() const;

  private:
    void Resume(RoutineState& state);
    bool WaitIsOver(const RoutineState& state) const;
    void Reap();

    const TimeState& time_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<std::shared_ptr<RoutineState>> snapshot_;
    int depth_ = 0;
};

}  // namespace vorra::engine
