/*
 * Turns the settings JSON text into a settings object: the text is parsed first, then one string
 * field is filled per key, so a parse failure throws before any field is read.
 */
#include "ads/ad_mediator_settings.h"

#include <nlohmann/json.hpp>

#include "ads/json_fields.h"

namespace kiv::AdMediator {

AdMediatorSettings AdMediatorSettings::fromJson(std::string_view json) {
    const nlohmann::json document = json_fields::ParseObject(json, "the mediator settings");
    AdMediatorSettings settings;
    json_fields::ReadText(document, "adMobAppId", settings.adMobAppId);
    json_fields::ReadText(document, "moPubInitId", settings.moPubInitId);
    json_fields::ReadText(document, "briskAdGameId", settings.briskAdGameId);
    return settings;
}

}  // namespace kiv::AdMediator
