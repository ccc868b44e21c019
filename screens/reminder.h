#pragma once

#include <string>

#include "lib/core/local_time.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace vorra {
class PreferencesStore;
}
namespace vorra::engine {
class GameObject;
}

namespace kiv::app {

// Shows a panel again once a number of days has passed since it was last shown. The last
// showing is kept in the preferences under the class's full name followed by ".lastShowTime",
// as the local date and time in the default text form of the device's culture (LocalTime).
// A stored text that is not such a date is logged and the panel stays hidden; a last showing in
// the future (the clock was set back) keeps it hidden until the period has passed from then.
class Reminder : public ::vorra::engine::Component {
  public:
    static constexpr std::string_view LAST_SHOW_TIME_SUFFIX = ".lastShowTime";

    bool showAtStart = false;
    int reminderPeriodDays = 1;
    ::vorra::engine::Ref<::vorra::engine::GameObject> objectToEnable;
    kiv::core::LocalClock clock = kiv::core::LocalTime::Now;
    // The store the last showing is kept in; absent, the shared one.
    ::vorra::PreferencesStore* preferences = nullptr;

    void Start() override;
    // True when the panel was never shown, or more than reminderPeriodDays whole days ago.
    bool ShouldShow() const;
    // Keeps now as the last showing and shows the panel.
    void Show();

    // "kiv.app.Reminder" for this class.
    virtual std::string FullClassName() const { return "kiv.app.Reminder"; }
    std::string PreferenceKey() const {
        return FullClassName() + std::string(LAST_SHOW_TIME_SUFFIX);
    }

  private:
    ::vorra::PreferencesStore& store() const;
};

}  // namespace kiv::app
