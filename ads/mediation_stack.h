#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kiv::AdMediator {

// One ad unit of a placement: the ad network that serves it, a free-text kind, and the
// network's id of the unit.
struct AdUnit {
    std::string provider;
    std::string type;
    std::string adUnitId;

    bool operator==(const AdUnit&) const = default;
};

// One placement's configuration as the remote configuration holds it: the minimum time
// between two interstitial loads and between two interstitial shows, and the units, most
// preferred first.
struct MediationStack {
    // The only network the adapters serve; units of other providers are left out.
    static constexpr std::string_view ADMOB = "AdMob";

    float intervalSeconds = 0;
    std::vector<AdUnit> adUnits;

    // Reads a stack document (a JSON object); see json_fields.h for unknown, missing and
    // mistyped keys. Throws nlohmann::json::exception.
    static MediationStack fromJson(std::string_view json);
    // The stack as an indented JSON object with the document's keys.
    std::string ToJson() const;

    // The ids of the units of `provider` (exactly so spelled), in stack order.
    std::vector<std::string> UnitIdsOf(std::string_view provider) const;

    bool operator==(const MediationStack&) const = default;
};

}  // namespace kiv::AdMediator
