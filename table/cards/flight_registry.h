#pragma once

#include <memory>
#include <unordered_map>

namespace vorra::engine {
class Transform;
}

struct CardFlight;

// Which animation moves each card object now, across every layout that shares the registry, so
// that a newer animation takes over from the one still moving the card, whichever layout runs
// it. The run owns one and the table's builder hands it to all the table's layouts; a layout
// without one keeps a registry of its own.
class FlightRegistry {
  public:
    // The flight moving the object, if it still runs.
    std::shared_ptr<CardFlight> Find(const vorra::engine::Transform* object) const {
        const auto it = flights_.find(object);
        return it == flights_.end() ? nullptr : it->second.lock();
    }
    void Set(const vorra::engine::Transform* object, const std::shared_ptr<CardFlight>& flight) {
        flights_[object] = flight;
    }
    // Forgets the object's flight if it is this one, or one that has ended.
    void Forget(const vorra::engine::Transform* object, const CardFlight* flight) {
        const auto it = flights_.find(object);
        if (it == flights_.end()) {
            return;
        }
        const std::shared_ptr<CardFlight> owner = it->second.lock();
        if (owner == nullptr || owner.get() == flight) {
            flights_.erase(it);
        }
    }

  private:
    std::unordered_map<const vorra::engine::Transform*, std::weak_ptr<CardFlight>> flights_;
};
