/*
 * Start resumes a new routine at once up to its first wait, and Tick later resumes those whose
 * wait is over. Stopping only sets a flag; Reap then drops stopped and finished states from the
 * list, which destroys their coroutine frames. depth_ counts the Resume calls on the stack, and
 * Reap does nothing until it is zero, so a Start or Stop made inside a routine leaves the removal
 * to the outer Start or Tick.
 */
#include "platform/engine/routine_scheduler.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/core/log.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"

namespace vorra::engine {

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.valid()) {
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->owner = &owner;
    state->ownerLifetime = owner.lifetime();
    state->scheduler = this;
    state->root = std::move(routine);
    // Must be set before the first resume, because waits and the final suspend reach the state
    // through it. The pointer is raw since the state owns the frame that holds it; a shared one
    // would keep both alive forever.
    state->root.handle().promise().state = state.get();
    state->current = state->root.handle();
    routines_.push_back(state);
    RoutineHandle handle{state};
    // Starting runs the routine up to its first wait.
    Resume(*state);
    // A routine that ended without waiting is dropped here, unless another routine is on the
    // stack, and the returned handle then reports it as not running.
    Reap();
    return handle;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    handle.Stop();
    Reap();
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (const auto& state : routines_) {
        if (state->owner == &owner) {
            state->stopped = true;
        }
    }
    Reap();
}

double RoutineScheduler::ScaledNow() const {
    return time_.time;
}
double RoutineScheduler::UnscaledNow() const {
    return time_.unscaledTime;
}
int RoutineScheduler::Frame() const {
    return time_.frameCount;
}

bool RoutineScheduler::WaitIsOver(const RoutineState& state) const {
    // A wait never ends in the frame in which it began.
    if (time_.frameCount <= state.waitFrame) {
        return false;
    }
    switch (state.wait.kind) {
        case RoutineWait::Kind::Frames:
            // A wait of 3 frames begun in frame 7 is over from frame 10 on.
            return time_.frameCount >= state.waitFrame + state.wait.frames;
        case RoutineWait::Kind::ScaledSeconds:
            return time_.time >= state.wait.until;
        case RoutineWait::Kind::UnscaledSeconds:
            return time_.unscaledTime >= state.wait.until;
        case RoutineWait::Kind::Until:
            // An empty condition counts as met.
            return !state.wait.condition || state.wait.condition();
    }
    return false;
}

double RoutineScheduler::SecondsUntilNextWake() const {
    double soonest = std::numeric_limits<double>::infinity();
    for (const auto& state : routines_) {
        if (state->finished || state->stopped) {
            continue;
        }
        switch (state->wait.kind) {
            case RoutineWait::Kind::Frames:
            case RoutineWait::Kind::Until:
                return 0;
            case RoutineWait::Kind::ScaledSeconds:
                if (time_.timeScale > 0) {
                    // Scaled seconds become real ones: 2 seconds left at a timeScale of 0.5 take
                    // 4. At a scale of 0 the scaled clock stands still, so such a wait sets no
                    // wake time.
                    soonest = std::min(soonest, (state->wait.until - time_.time) / time_.timeScale);
                }
                break;
            case RoutineWait::Kind::UnscaledSeconds:
                soonest = std::min(soonest, state->wait.until - time_.unscaledTime);
                break;
        }
    }
    // A deadline already passed gives a negative remainder, which is raised to 0.
    return std::max(0.0, soonest);
}

void RoutineScheduler::Resume(RoutineState& state) {
    ++depth_;
    state.running = true;
    state.current.resume();
    state.running = false;
    --depth_;
    // An exception in a nested routine travels up through its awaiting parents, so one that nobody
    // caught ends in the root's promise. It is logged here and does not reach the caller of Start
    // or Tick.
    if (state.finished) {
        const auto& error = state.root.handle().promise().error;
        if (error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                vorra::Log::Exception(std::string("routine failed: ") + e.what());
            } catch (...) {
                vorra::Log::Exception("routine failed with an unknown error");
            }
        }
    }
}

void RoutineScheduler::Tick() {
    // The loop runs over a copy because a resumed routine may start others, which grows routines_
    // and would invalidate its iterators. Routines started meanwhile are first looked at in the
    // next Tick.
    snapshot_ = routines_;
    for (const auto& state : snapshot_) {
        if (state->finished || state->stopped) {
            continue;
        }
        // The lifetime is tested first because `owner` is a raw pointer that may be followed only
        // while the component lives. Stopping is final: a routine does not go on when its object
        // becomes active again.
        const bool ownerGone = !state->ownerLifetime->alive;
        if (ownerGone || !state->owner->gameObject().activeInHierarchy()) {
            state->stopped = true;
            continue;
        }
        if (WaitIsOver(*state)) {
            Resume(*state);
        }
    }
    // Emptied before Reap, since the copy's references would otherwise keep the erased routines'
    // frames alive.
    snapshot_.clear();
    Reap();
}

void RoutineScheduler::Reap() {
    // Frames are destroyed only when no routine is on the stack: one of them may be the caller.
    if (depth_ > 0) {
        return;
    }
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& state) {
        return state->finished || state->stopped;
    });
}

void RoutineScheduler::Clear() {
    for (const auto& state : routines_) {
        state->stopped = true;
    }
    snapshot_.clear();
    routines_.clear();
}

}  // namespace vorra::engine
