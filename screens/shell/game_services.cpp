/*
 * Settles which base address the run uses and holds the web client for it. AddressForRun comes
 * first, and its result goes to the constructor, which takes it unchecked. Web creates the client
 * when none exists, and Shutdown, also called by the destructor, drops it.
 */
#include "screens/shell/game_services.h"

#include <utility>

#include "lib/engine/dispatcher.h"
#include "platform/core/log.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/services/web/service_address.h"
#include "platform/services/web/web_client.h"

std::string GameServices::AddressForRun(const std::optional<std::string>& given,
                                        vorra::PreferencesStore& preferences) {
    if (given) {
        if (const std::optional<std::string> normal =
                vorra::services::NormalizeServiceAddress(*given)) {
            // The normalised form is what gets stored. A failed write is only logged, and this run
            // still uses the address.
            if (!preferences.SetString(SERVICES_URL_KEY, *normal)) {
                vorra::Log::Error("cannot keep the services address " + *normal);
            }
            return *normal;
        }
        // A rejected address leads straight to the built-in one: the stored address is neither
        // consulted nor overwritten.
        vorra::Log::Warning("the services address " + *given +
                            " is not an http or https address; using " +
                            std::string(DEFAULT_SERVICES_URL));
        return std::string(DEFAULT_SERVICES_URL);
    }
    const std::string stored = preferences.GetString(SERVICES_URL_KEY);
    if (stored.empty()) {
        return std::string(DEFAULT_SERVICES_URL);
    }
    std::optional<std::string> normal = vorra::services::NormalizeServiceAddress(stored);
    if (!normal) {
        vorra::Log::Warning("the stored services address is not an http or https address; using " +
                            std::string(DEFAULT_SERVICES_URL));
        return std::string(DEFAULT_SERVICES_URL);
    }
    return std::move(*normal);
}

GameServices::GameServices(std::string servicesUrl) : servicesUrl_(std::move(servicesUrl)) {}

GameServices::~GameServices() {
    Shutdown();
}

std::string GameServices::RankingsServiceUrl() const {
    // The path is simply appended, so the base address should not end in a slash.
    return servicesUrl_ + "/rank";
}

vorra::services::WebClient& GameServices::Web() {
    if (!client_) {
        client_ = std::make_unique<vorra::services::WebClient>([](std::function<void()> action) {
            kiv::engine::Dispatcher::RunOnMainThread(std::move(action));
        });
    }
    return *client_;
}

void GameServices::Shutdown() {
    // Resetting an empty pointer does nothing, so repeated calls are harmless.
    client_.reset();
}
