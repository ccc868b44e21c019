#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace kiv::AdMediator {

// A callback stored by one thread and taken by another to be run once: the ad adapters keep
// the callbacks of a request or a show here until the ad network's event for it arrives on the
// network's event thread. Storing replaces what was stored; taking leaves nothing behind, so a
// callback runs at most once however many events come.
template <class... Args>
class PendingCallback {
  public:
    using Callback = std::function<void(Args...)>;

    void Store(Callback callback) {
        std::lock_guard lock(mutex_);
        callback_ = std::move(callback);
    }
    // The stored callback (empty when none is), no longer stored.
    Callback Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(callback_, nullptr);
    }

  private:
    std::mutex mutex_;
    Callback callback_;
};

}  // namespace kiv::AdMediator
