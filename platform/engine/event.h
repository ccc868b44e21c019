#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace vorra::engine {

// A list of handlers run in the order they were added (button clicks, slider and switch
// changes, key events wired in a scene). Invoking runs a copy of the list, so a handler may add
// or remove handlers, including itself, without disturbing the call in progress.
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Handler handler) {
        if (!handler) {
            return 0;
        }
        handlers_.push_back({++lastId_, std::move(handler)});
        return lastId_;
    }
    void RemoveListener(int id) {
        std::erase_if(handlers_, [id](const Entry& entry) { return entry.id == id; });
    }
    void RemoveAllListeners() { handlers_.clear(); }
    size_t ListenerCount() const { return handlers_.size(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = handlers_;
        for (const Entry& entry : snapshot) {
            entry.handler(args...);
        }
    }

  private:
    struct Entry {
        int id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    int lastId_ = 0;
};

}  // namespace vorra::engine
