#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/engine/component.h"

namespace kiv::engine {

// The one hand-over from other threads to the main thread. Any thread queues actions; once per
// frame the dispatcher's component swaps the queue for an empty list under the lock and runs
// the batch outside it, in queuing order. An action queued while a batch runs waits for the
// next frame. A frame with nothing queued reads one flag and takes no lock.
class Dispatcher final : public ::vorra::engine::Component {
  public:
    using Action = std::function<void()>;

    static Dispatcher* instance;

    // Creates the surviving "Dispatcher" object once; the engine calls it before the first scene.
    static void Initialize();
    static void RunOnMainThread(Action action);
    // Runs `action` once on the worker pool.
    static void RunAsync(Action action);
    template <class State>
    static void RunAsync(std::function<void(State)> action, State state) {
        RunAsync(Action([action = std::move(action), state = std::move(state)] { action(state); }));
    }

    // The drain. An action that throws ends the drain; its batch is dropped all the same.
    void Update() override;
    void OnDestroy() override;

  private:
    static std::atomic<bool> _queued;
    static std::vector<Action> _backlog;
    static std::vector<Action> _actions;
    static std::mutex _lock;
};

}  // namespace kiv::engine
