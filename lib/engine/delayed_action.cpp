/*
 * Keeps the time of the first start in the preferences and compares later starts with it. Start
 * builds the key from a hash of the component's place in the scene, then either records the
 * current time or reads the old one and decides whether to fire. Renaming the scene or an object
 * on the path, or reordering components, changes the key and so begins the wait anew.
 */
#include "lib/engine/delayed_action.h"

#include <optional>
#include <vector>

#include "lib/core/string_extensions.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"

namespace kiv::engine {
namespace {

// FNV-1a, 32 bits: small, fixed across builds and platforms.
void Mix(std::uint32_t& hash, std::string_view text) {
    for (const char c : text) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would make the hash differ between platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16'777'619u;
    }
}

}  // namespace

std::uint32_t DelayedAction::InstanceIdentifier() const {
    std::uint32_t hash = 2'166'136'261u;
    const ::vorra::engine::GameObject& object = gameObject();
    Mix(hash, object.scene() != nullptr ? object.scene()->name() : std::string());
    std::vector<const ::vorra::engine::Transform*> path;
    for (const ::vorra::engine::Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        path.push_back(t);
    }
    // The path was collected from the object upwards, so it is read backwards to hash the root
    // first.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        Mix(hash, "/");
        Mix(hash, (*it)->gameObject().name());
    }
    // The position tells apart several components on one object, which share the same path.
    int position = 0;
    for (const auto& component : object.components()) {
        if (component.get() == this) {
            break;
        }
        ++position;
    }
    Mix(hash, "#");
    Mix(hash, std::to_string(position));
    return hash;
}

std::string DelayedAction::PreferenceKey() const {
    return std::to_string(InstanceIdentifier()) + "firstRun";
}

void DelayedAction::Start() {
    ::vorra::PreferencesStore& store =
        preferences != nullptr ? *preferences : ::vorra::PreferencesStore::Shared();
    const std::string key = PreferenceKey();
    const std::string stored = store.GetString(key);
    const std::int64_t now = clock();
    // The first start only records the time and returns, so even a wait of 0 fires from the second
    // start on.
    if (kiv::core::StringExtensions::IsNullOrEmpty(stored)) {
        store.SetString(key, std::to_string(now));
        return;
    }
    const std::optional<std::int64_t> firstRun = kiv::core::LocalTime::ParseTicks(stored);
    // The unreadable value stays in the store, so later starts end here too until it is replaced
    // or removed.
    if (!firstRun) {
        ::vorra::Log::Error(std::string("DelayedAction: the first start under ") + key +
                            " is not a tick count: \"" + stored + "\"");
        return;
    }
    const std::int64_t days = kiv::core::LocalTime::WholeDaysBetween(*firstRun, now);
    // The day count is whole while the wait may be fractional: a wait of 1.5 is not met at 1 day
    // but is met at 2.
    if (static_cast<double>(daysAfterFirstRun) <= static_cast<double>(days)) {
        action.Invoke();
    }
}

}  // namespace kiv::engine
