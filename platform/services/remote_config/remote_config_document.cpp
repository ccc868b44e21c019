#include "platform/services/remote_config/remote_config_document.h"

#include "platform/services/web/json_record.h"

namespace vorra::services {

namespace {

// Keys come from outside: a message quotes only the start of one.
constexpr std::size_t MAX_QUOTED_KEY = 64;

std::string Quoted(const std::string& key) {
    return "\"" + key.substr(0, MAX_QUOTED_KEY) + (key.size() > MAX_QUOTED_KEY ? "...\"" : "\"");
}

}  // namespace

std::optional<RemoteConfigValues> ParseRemoteConfig(std::string_view document, std::string& error) {
    const std::optional<nlohmann::json> parsed =
        JsonRecord::Parse(document, error, MAX_REMOTE_CONFIG_BYTES);
    if (!parsed) {
        return std::nullopt;
    }
    RemoteConfigValues values;
    for (const auto& [key, value] : parsed->items()) {
        if (!value.is_string()) {
            error = "the value of " + Quoted(key) + " is not a text";
            return std::nullopt;
        }
        values.emplace(key, value.get<std::string>());
    }
    return values;
}

}  // namespace vorra::services
