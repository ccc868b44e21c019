/*
 * Shows a panel at start when enough days have passed since the stored last showing, and stores
 * the new time whenever it shows it.
 */
#include "screens/reminder.h"

#include <optional>

#include "lib/core/string_extensions.h"
#include "platform/core/device.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefs/preferences_store.h"

namespace kiv::app {

::vorra::PreferencesStore& Reminder::store() const {
    return preferences != nullptr ? *preferences : ::vorra::PreferencesStore::Shared();
}

void Reminder::Start() {
    if (showAtStart && ShouldShow()) {
        Show();
    }
}

bool Reminder::ShouldShow() const {
    const std::string key = PreferenceKey();
    const std::string stored = store().GetString(key);
    if (kiv::core::StringExtensions::IsNullOrEmpty(stored)) {
        return true;
    }
    const std::optional<std::int64_t> lastShown =
        kiv::core::LocalTime::Parse(stored, ::vorra::Device::Language());
    if (!lastShown) {
        ::vorra::Log::Error(std::string("Reminder: the last showing under ") + key +
                            " is not a date and time: \"" + stored + "\"");
        return false;
    }
    // Strictly more: with a period of 1, a showing 1 whole day ago still gives false and one 2
    // whole days ago gives true.
    return kiv::core::LocalTime::WholeDaysBetween(*lastShown, clock()) > reminderPeriodDays;
}

void Reminder::Show() {
    // Stored before the panel is looked at, so a showing counts even when objectToEnable is not
    // set.
    store().SetString(PreferenceKey(),
                      kiv::core::LocalTime::Format(clock(), ::vorra::Device::Language()));
    if (objectToEnable) {
        objectToEnable->SetActive(true);
    }
}

}  // namespace kiv::app
