#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kiv::AdMediator {

// The fall-through load of banners and rewarded videos: the units load one at a time, in list
// order, and the next one is asked only when a load fails. Each chain has a cursor of its own,
// so a new chain starts at the first unit while an older one waiting for a failure goes on
// where it was. A failure usually arrives on the ad network's event thread, and the next
// unit's load is started there. The chain holds its units weakly: units that are gone end it.
template <class Unit>
class FallThrough {
  public:
    // Starts loading `unit`; calls `failed` (on any thread) if that load fails.
    using Load = std::function<void(Unit& unit, std::function<void()> failed)>;

    // Starts a chain over `units`; `beforeStep` (when given) runs before each step, including
    // the last one, which finds no unit left.
    static void Start(const std::vector<std::shared_ptr<Unit>>& units, Load load,
                      std::function<void()> beforeStep = {}) {
        auto chain = std::make_shared<FallThrough>();
        chain->units_.assign(units.begin(), units.end());
        chain->load_ = std::move(load);
        chain->beforeStep_ = std::move(beforeStep);
        Step(chain);
    }

  private:
    static void Step(const std::shared_ptr<FallThrough>& chain) {
        if (chain->beforeStep_) {
            chain->beforeStep_();
        }
        if (chain->next_ >= chain->units_.size()) {
            return;
        }
        const std::shared_ptr<Unit> unit = chain->units_[chain->next_++].lock();
        if (unit == nullptr) {
            return;
        }
        chain->load_(*unit, [chain] { Step(chain); });
    }

    std::vector<std::weak_ptr<Unit>> units_;
    size_t next_ = 0;
    Load load_;
    std::function<void()> beforeStep_;
};

}  // namespace kiv::AdMediator
