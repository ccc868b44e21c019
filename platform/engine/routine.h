#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/object.h"

namespace vorra::engine {

class Component;
class RoutineScheduler;
struct RoutineState;

// What a suspended routine waits for before the scheduler resumes it.
struct RoutineWait {
    enum class Kind { Frames, ScaledSeconds, UnscaledSeconds, Until };
    Kind kind = Kind::Frames;
    int frames = 1;                   // Frames: resume once this many frames have begun
    double until = 0;                 // ScaledSeconds / UnscaledSeconds: resume at this clock time
    std::function<bool()> condition;  // Until: resume once it holds
};

// A routine: a C++20 coroutine that a component starts with StartCoroutine and that the engine
// resumes between frames. Inside it, `co_await WaitForSeconds(s)` waits in scaled game time,
// `co_await NextFrame()` waits one frame, and `co_await OtherRoutine()` runs another routine to
// its end as a step of this one. The Routine object owns the coroutine frame.
class [[nodiscard]] Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;  // the routine that awaits this one
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    Handle handle() const { return handle_; }

  private:
    Handle handle_;
};

namespace detail {
// Awaiting a routine runs it at once as part of the caller; the caller resumes when it ends,
// and an exception it ends with is raised in the caller.
struct NestedAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.valid(); }
    std::coroutine_handle<> await_suspend(Routine::Handle parent) noexcept;
    void await_resume();
};
}  // namespace detail

inline detail::NestedAwaiter operator co_await(Routine&& routine) {
    return detail::NestedAwaiter{std::move(routine)};
}

// Shared bookkeeping of one started routine.
struct RoutineState {
    Routine root;
    std::coroutine_handle<> current;  // the innermost frame, resumed next
    Component* owner = nullptr;
    std::shared_ptr<Lifetime> ownerLifetime;
    RoutineScheduler* scheduler = nullptr;
    RoutineWait wait;
    int waitFrame = 0;  // frame in which the current wait began
    bool finished = false;
    bool stopped = false;
    bool running = false;
};

// A handle to a started routine, for stopping it. Empty once the routine has ended.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}
    bool IsRunning() const;
    void Stop() const;
    bool operator==(const RoutineHandle& other) const {
        return !state_.owner_before(other.state_) && !other.state_.owner_before(state_);
    }

  private:
    friend class RoutineScheduler;
    std::weak_ptr<RoutineState> state_;
};

// Waits, written `co_await WaitForSeconds(0.25f)` and so on.
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct NextFrame {};
struct WaitFrames {
    int frames;
};
struct WaitUntil {
    std::function<bool()> condition;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

detail::WaitAwaiter operator co_await(WaitForSeconds wait);
detail::WaitAwaiter operator co_await(WaitForSecondsRealtime wait);
detail::WaitAwaiter operator co_await(NextFrame wait);
detail::WaitAwaiter operator co_await(WaitFrames wait);
detail::WaitAwaiter operator co_await(WaitUntil wait);

// A delayed call: waits `seconds` of scaled game time, then runs `action` once.
Routine DelayedCall(float seconds, std::function<void()> action);

}  // namespace vorra::engine
