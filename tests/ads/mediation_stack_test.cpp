/*
 * Checks how ad settings and stacks of ad units are read from JSON, written back and filtered by
 * provider. The reader is lenient about keys, ignoring unknown ones and defaulting missing ones,
 * but strict about types: a wrong one throws instead of being converted.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "ads/ad_mediator_settings.h"
#include "ads/mediation_stack.h"

namespace {

using kiv::AdMediator::AdMediatorSettings;
using kiv::AdMediator::AdUnit;
using kiv::AdMediator::MediationStack;

TEST(MediationStack, ReadsKnownKeysIgnoresUnknownOnesAndDefaultsMissingOnes) {
    struct Case {
        const char* document;
        MediationStack expected;
    };
    // 45.5 and 60 are exact in binary floating point, so whole stacks can be compared without a
    // tolerance.
    const Case cases[] = {
        {R"({"intervalSeconds": 45.5, "adUnits": [
             {"provider": "AdMob", "type": "interstitial", "adUnitId": "ca-1"},
             {"provider": "Other", "type": "x", "adUnitId": "o-2", "weight": 3}],
           "comment": "ignored"})",
         {45.5f, {{"AdMob", "interstitial", "ca-1"}, {"Other", "x", "o-2"}}}},
        {R"({"adUnits": [{"adUnitId": "only-id"}]})", {0, {{"", "", "only-id"}}}},
        {R"({"intervalSeconds": 60})", {60, {}}},
        {"{}", {0, {}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MediationStack::fromJson(c.document), c.expected) << c.document;
    }
}

TEST(MediationStack, ATextThatIsNotJsonOrAValueOfTheWrongTypeIsAParseError) {
    // Only the first text fails to parse; the others are valid JSON of the wrong shape. The string
    // "60" is not read as a number, and a null provider is an error, not a missing key.
    const char* documents[] = {
        "not json",
        R"({"intervalSeconds": "60"})",
        R"({"intervalSeconds": true})",
        R"({"adUnits": {"provider": "AdMob"}})",
        R"({"adUnits": ["AdMob"]})",
        R"({"adUnits": [{"adUnitId": 7}]})",
        R"({"adUnits": [{"provider": null}]})",
        "[]",
    };
    for (const char* document : documents) {
        EXPECT_THROW(MediationStack::fromJson(document), nlohmann::json::exception) << document;
    }
}

TEST(MediationStack, WritesIndentedJsonThatReadsBackTheSame) {
    const MediationStack stack{12.25f,
                               {{"AdMob", "banner", "ca-app/1"}, {"Other", "video", "o \"q\""}}};
    const std::string json = stack.ToJson();
    EXPECT_NE(json.find("\n    \"intervalSeconds\": 12.25"), std::string::npos) << json;
    // A default nlohmann object sorts its keys and would put adUnits first, so the writer has to
    // keep this order itself.
    EXPECT_LT(json.find("\"intervalSeconds\""), json.find("\"adUnits\""));
    EXPECT_EQ(MediationStack::fromJson(json), stack);
}

TEST(MediationStack, UnitIdsOfAProviderKeepStackOrderAndMatchCaseExactly) {
    // The lower-case admob counts as another provider, so its unit is left out.
    const MediationStack stack{
        0, {{"AdMob", "", "a"}, {"admob", "", "lower"}, {"Other", "", "b"}, {"AdMob", "", "c"}}};
    EXPECT_EQ(stack.UnitIdsOf(MediationStack::ADMOB), (std::vector<std::string>{"a", "c"}));
}

TEST(AdMediatorSettings, ReadsTheThreeIdsWithTheSameRules) {
    const AdMediatorSettings settings = AdMediatorSettings::fromJson(
        R"({"adMobAppId": "app-1", "briskAdGameId": "g", "unknown": [1]})");
    EXPECT_EQ(settings.adMobAppId, "app-1");
    EXPECT_EQ(settings.moPubInitId, "");
    EXPECT_EQ(settings.briskAdGameId, "g");
    // A wrong type and a cut-off text throw different exceptions, both derived from
    // nlohmann::json::exception.
    EXPECT_THROW(AdMediatorSettings::fromJson(R"({"adMobAppId": 1})"), nlohmann::json::exception);
    EXPECT_THROW(AdMediatorSettings::fromJson("{"), nlohmann::json::exception);
}

}  // namespace
