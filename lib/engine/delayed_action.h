#pragma once

#include <cstdint>
#include <string>

#include "lib/core/local_time.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace vorra {
class PreferencesStore;
}

namespace kiv::engine {

// Fires `action` on every start once `daysAfterFirstRun` days have passed since the first start
// it saw. The first start is kept in the preferences under the component's identifier followed
// by "firstRun", as a decimal tick count of local time (see LocalTime). A stored value that is
// not such a count is logged and nothing fires; a first start in the future (the clock was set
// back) gives negative days and fires only when the wait is not positive.
class DelayedAction final : public ::vorra::engine::Component {
  public:
    float daysAfterFirstRun = 0;
    ::vorra::engine::Event<> action;
    kiv::core::LocalClock clock = kiv::core::LocalTime::Now;
    // The store the first start is kept in; absent, the shared one.
    ::vorra::PreferencesStore* preferences = nullptr;

    void Start() override;

    // The same number at every run of the game for the same place: a hash of the scene's name,
    // the names of the objects from the root down to this one and the component's position on
    // its object. Objects that carry a DelayedAction need names unique among their siblings.
    std::uint32_t InstanceIdentifier() const;
    std::string PreferenceKey() const;
};

}  // namespace kiv::engine
