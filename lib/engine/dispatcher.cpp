/*
 * Hands work between threads through two static lists that trade places. RunOnMainThread appends
 * to _backlog and raises the flag under the lock; Update swaps that list with the empty _actions
 * and runs it. Queued actions wait until the component made by Initialize gets its Update.
 */
#include "lib/engine/dispatcher.h"

#include "platform/engine/engine.h"
#include "platform/engine/worker_pool.h"

namespace kiv::engine {
namespace {
std::vector<Dispatcher::Action> RoomForEight() {
    std::vector<Dispatcher::Action> list;
    list.reserve(8);
    return list;
}
}  // namespace

Dispatcher* Dispatcher::instance = nullptr;
std::atomic<bool> Dispatcher::_queued{false};
std::vector<Dispatcher::Action> Dispatcher::_backlog = RoomForEight();
std::vector<Dispatcher::Action> Dispatcher::_actions = RoomForEight();
std::mutex Dispatcher::_lock;

void Dispatcher::Initialize() {
    if (instance != nullptr) {
        return;
    }
    auto& engine = ::vorra::engine::Engine::Current();
    ::vorra::engine::GameObject& object = engine.CreateObject("Dispatcher");
    instance = &object.AddComponent<Dispatcher>();
    engine.DontDestroyOnLoad(object);
}

void Dispatcher::RunOnMainThread(Action action) {
    if (!action) {
        return;
    }
    std::lock_guard lock(_lock);
    _backlog.push_back(std::move(action));
    _queued.store(true, std::memory_order_seq_cst);
}

void Dispatcher::RunAsync(Action action) {
    ::vorra::engine::WorkerPool::Shared().Submit(std::move(action));
}

void Dispatcher::Update() {
    if (!_queued.load(std::memory_order_seq_cst)) {
        return;
    }
    {
        std::lock_guard lock(_lock);
        // Swapping keeps the capacity of both lists and holds the lock only briefly. _actions must
        // be empty here, or old actions would land in the backlog and run again.
        std::swap(_backlog, _actions);
        _queued.store(false, std::memory_order_seq_cst);
    }
    // Clears the batch in a destructor so that it also happens when an action throws.
    struct EmptyAfterwards {
        ~EmptyAfterwards() { _actions.clear(); }
    } emptyAfterwards;
    // The lock is already released, so an action may call RunOnMainThread itself; that appends to
    // the other list and leaves this loop's iterators valid.
    for (const Action& action : _actions) {
        action();
    }
}

void Dispatcher::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

}  // namespace kiv::engine
