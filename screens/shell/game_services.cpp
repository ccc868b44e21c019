#include "screens/shell/game_services.h"

#include <curl/curl.h>

#include <memory>
#include <utility>

#include "lib/engine/dispatcher.h"
#include "platform/core/log.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/services/web/web_client.h"

namespace {

std::unique_ptr<vorra::services::WebClient>& Client() {
    // Built on first use, so that at exit it goes before the dispatcher's queue it posts to.
    static std::unique_ptr<vorra::services::WebClient> client;
    return client;
}

// One part of a parsed address, or nothing when the address has no such part.
std::optional<std::string> Part(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) {
        return std::nullopt;
    }
    std::string value(text);
    curl_free(text);
    return value;
}

}  // namespace

std::optional<std::string> GameServices::NormalizeServicesUrl(std::string_view url) {
    if (url.empty() || url.size() > MAX_URL_LENGTH) {
        return std::nullopt;
    }
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
    if (!parsed) {
        return std::nullopt;
    }
    // libcurl's own parser: no scheme guessing, no blanks, so what is stored is what is asked.
    const std::string text(url);
    if (curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    const std::optional<std::string> scheme = Part(parsed.get(), CURLUPART_SCHEME);
    if (!scheme || (*scheme != "http" && *scheme != "https")) {
        return std::nullopt;
    }
    const std::optional<std::string> host = Part(parsed.get(), CURLUPART_HOST);
    if (!host || host->empty()) {
        return std::nullopt;
    }
    // A base address names a place, not a request: what would follow it cannot be joined.
    for (const CURLUPart part :
         {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_QUERY, CURLUPART_FRAGMENT}) {
        if (Part(parsed.get(), part)) {
            return std::nullopt;
        }
    }
    std::optional<std::string> normal = Part(parsed.get(), CURLUPART_URL);
    if (!normal) {
        return std::nullopt;
    }
    while (!normal->empty() && normal->back() == '/') {
        normal->pop_back();
    }
    return normal;
}

bool GameServices::StoreServicesUrl(std::string_view url) {
    const std::optional<std::string> normal = NormalizeServicesUrl(url);
    if (!normal) {
        return false;
    }
    return vorra::PreferencesStore::Shared().SetString(SERVICES_URL_KEY, *normal);
}

std::string GameServices::ServicesUrl() {
    const std::string stored = vorra::PreferencesStore::Shared().GetString(SERVICES_URL_KEY);
    if (stored.empty()) {
        return std::string(DEFAULT_SERVICES_URL);
    }
    std::optional<std::string> normal = NormalizeServicesUrl(stored);
    if (!normal) {
        vorra::Log::Warning("the stored services address is not an http or https address; using " +
                            std::string(DEFAULT_SERVICES_URL));
        return std::string(DEFAULT_SERVICES_URL);
    }
    return std::move(*normal);
}

std::string GameServices::RankingsServiceUrl() {
    return ServicesUrl() + "/rank";
}

vorra::services::WebClient& GameServices::Web() {
    std::unique_ptr<vorra::services::WebClient>& client = Client();
    if (!client) {
        client = std::make_unique<vorra::services::WebClient>([](std::function<void()> action) {
            kiv::engine::Dispatcher::RunOnMainThread(std::move(action));
        });
    }
    return *client;
}

void GameServices::Shutdown() {
    Client().reset();
}
