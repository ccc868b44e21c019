#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include "platform/services/ads/ad_event_thread.h"

namespace vorra::services::ads {

// The handlers of one ad object (a set of Events: loaded, failedToLoad, ...), safe to change
// from any thread, also while an event is being raised: raising works on a copy taken under the
// lock and calls the handlers outside it, each subscriber in the order of subscription. A
// handler that throws is logged and the next one still runs.
template <class Events>
class AdListeners {
  public:
    void Add(Events events) {
        std::lock_guard lock(mutex_);
        subscribers_.push_back(std::move(events));
    }
    // The one set of handlers of an object that has one (a banner, an interstitial).
    void Replace(Events events) {
        std::lock_guard lock(mutex_);
        subscribers_.assign(1, std::move(events));
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        subscribers_.clear();
    }

    template <class Handler, class... Args>
    void Raise(Handler Events::*handler, const Args&... args) const {
        std::vector<Events> subscribers;
        {
            std::lock_guard lock(mutex_);
            subscribers = subscribers_;
        }
        for (const Events& events : subscribers) {
            const Handler& call = events.*handler;
            if (!call) {
                continue;
            }
            RaiseGuarded([&] { call(args...); });
        }
    }

  private:
    mutable std::mutex mutex_;
    std::vector<Events> subscribers_;
};

}  // namespace vorra::services::ads
