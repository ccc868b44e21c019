#pragma once

#include <string>
#include <string_view>

namespace kiv::AdMediator {

// The settings document of the remote configuration. Only the AdMob application id is used;
// the other two ids are read for the record.
struct AdMediatorSettings {
    std::string adMobAppId;
    std::string moPubInitId;
    std::string briskAdGameId;

    // Reads the document (a JSON object); see json_fields.h for unknown, missing and mistyped
    // keys. Throws nlohmann::json::exception.
    static AdMediatorSettings fromJson(std::string_view json);
};

}  // namespace kiv::AdMediator
