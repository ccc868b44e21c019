#include "platform/services/remote_config/remote_config_document.h"

#include "platform/services/web/json_record.h"

namespace vorra::services {

namespace {

// Keys come from outside: a message quotes only the start of one.
constexpr std::size_t MAX_QUOTED_KEY = 64;

std::string Quoted(const std::string& key) {
    // Appended: GCC 12 misreads "..." + string at -O3.
    std::string quoted(1, '"');
    quoted.append(key, 0, MAX_QUOTED_KEY);
    quoted.append(key.size() > MAX_QUOTED_KEY ? "...\"" : "\"");
    return quoted;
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
