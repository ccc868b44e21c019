/*
 * Converts a placement's stack from JSON text to records and back, and picks out one provider's
 * units for the mediators. The order of the units is kept throughout, because the mediators try
 * them in that order.
 */
#include "ads/mediation_stack.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "ads/json_fields.h"

namespace kiv::AdMediator {

MediationStack MediationStack::fromJson(std::string_view json) {
    const nlohmann::json document = json_fields::ParseObject(json, "a mediation stack");
    MediationStack stack;
    json_fields::ReadNumber(document, "intervalSeconds", stack.intervalSeconds);
    if (const nlohmann::json* units = json_fields::FindArray(document, "adUnits")) {
        for (const nlohmann::json& item : *units) {
            json_fields::RequireObject(item, "an ad unit");
            // Made anew for each item, so a missing key leaves an empty text and not the previous
            // unit's value.
            AdUnit unit;
            json_fields::ReadText(item, "provider", unit.provider);
            json_fields::ReadText(item, "type", unit.type);
            json_fields::ReadText(item, "adUnitId", unit.adUnitId);
            stack.adUnits.push_back(std::move(unit));
        }
    }
    return stack;
}

std::string MediationStack::ToJson() const {
    // Created as an array so that a stack without units is written as [] and not as null, which
    // FindArray would reject.
    nlohmann::ordered_json units = nlohmann::ordered_json::array();
    for (const AdUnit& unit : adUnits) {
        units.push_back(
            {{"provider", unit.provider}, {"type", unit.type}, {"adUnitId", unit.adUnitId}});
    }
    // ordered_json keeps the keys as inserted; plain json would sort adUnits before
    // intervalSeconds.
    const nlohmann::ordered_json document = {{"intervalSeconds", intervalSeconds},
                                             {"adUnits", std::move(units)}};
    return document.dump(4);
}

std::vector<std::string> MediationStack::UnitIdsOf(std::string_view provider) const {
    std::vector<std::string> ids;
    for (const AdUnit& unit : adUnits) {
        // The comparison is case-sensitive: "admob" does not match ADMOB, and its unit is silently
        // passed over.
        if (unit.provider == provider) {
            ids.push_back(unit.adUnitId);
        }
    }
    return ids;
}

}  // namespace kiv::AdMediator
