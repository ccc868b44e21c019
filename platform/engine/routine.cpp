/*
 * Passes control between a routine, the routines it awaits and the scheduler. Awaiting a child
 * gives it the shared RoutineState and its parent's handle, makes it `current` and jumps into it;
 * when the child ends, FinalAwaiter makes the parent `current` again and jumps back. Awaiting a
 * wait stores a RoutineWait in the same state, which the scheduler reads to decide when to resume
 * `current`.
 */
#include "platform/engine/routine.h"

#include "platform/engine/routine_scheduler.h"

namespace vorra::engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& promise = h.promise();
    // A nested routine hands control straight back to its parent within the same resume, so its
    // end costs no extra frame. The root has no continuation, and only its end marks the whole
    // state finished.
    if (promise.continuation) {
        promise.state->current = promise.continuation;
        return promise.continuation;
    }
    if (promise.state != nullptr) {
        promise.state->finished = true;
    }
    // Control returns to whoever called resume(). The frame stays suspended at its end, so the
    // promise's error can still be read until the owning Routine destroys it.
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

std::coroutine_handle<> detail::NestedAwaiter::await_suspend(Routine::Handle parent) noexcept {
    auto& promise = child.handle().promise();
    promise.state = parent.promise().state;
    promise.continuation = parent;
    promise.state->current = child.handle();
    return child.handle();
}

void detail::NestedAwaiter::await_resume() {
    if (child.valid() && child.handle().promise().error) {
        std::rethrow_exception(child.handle().promise().error);
    }
}

bool RoutineHandle::IsRunning() const {
    const auto state = state_.lock();
    return state && !state->finished && !state->stopped;
}

void RoutineHandle::Stop() const {
    if (const auto state = state_.lock()) {
        state->stopped = true;
    }
}

namespace detail {
void WaitAwaiter::await_suspend(Routine::Handle handle) noexcept {
    RoutineState& state = *handle.promise().state;
    state.current = handle;
    state.wait = std::move(wait);
    // Seconds arrive relative; the deadline is fixed on the clock the wait counts in.
    if (state.wait.kind == RoutineWait::Kind::ScaledSeconds) {
        // With the scaled clock at 10, a wait of 0.25 seconds is stored as 10.25.
        state.wait.until += state.scheduler->ScaledNow();
    } else if (state.wait.kind == RoutineWait::Kind::UnscaledSeconds) {
        state.wait.until += state.scheduler->UnscaledNow();
    }
    state.waitFrame = state.scheduler->Frame();
}
}  // namespace detail

detail::WaitAwaiter operator co_await(WaitForSeconds wait) {
    return {RoutineWait{RoutineWait::Kind::ScaledSeconds, 0, wait.seconds, {}}};
}
detail::WaitAwaiter operator co_await(WaitForSecondsRealtime wait) {
    return {RoutineWait{RoutineWait::Kind::UnscaledSeconds, 0, wait.seconds, {}}};
}
detail::WaitAwaiter operator co_await(NextFrame) {
    return {RoutineWait{RoutineWait::Kind::Frames, 1, 0, {}}};
}
detail::WaitAwaiter operator co_await(WaitFrames wait) {
    // Counts below 1 become 1, so WaitFrames{0} behaves like NextFrame.
    return {RoutineWait{RoutineWait::Kind::Frames, wait.frames < 1 ? 1 : wait.frames, 0, {}}};
}
detail::WaitAwaiter operator co_await(WaitUntil wait) {
    return {RoutineWait{RoutineWait::Kind::Until, 0, 0, std::move(wait.condition)}};
}

Routine DelayedCall(float seconds, std::function<void()> action) {
    co_await WaitForSeconds{seconds};
    if (action) {
        action();
    }
}

}  // namespace vorra::engine
