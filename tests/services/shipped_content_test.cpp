// The content folder shipped with the game, which vorra-services serves by default: the remote
// configuration the game's ad mediation reads, the creative of every ad unit it names, and the
// sandbox store's catalogue.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/vorra-services/content_folder.h"
#include "tools/vorra-services/services_server.h"
#include "tools/vorra-services/store_catalogue.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Checks the JSON files under kContent in two tests, without starting a server. The first walks
// from remote-config.json to the creatives: CheckMediation collects a Unit for every ad unit it
// accepts, and the test opens the file in "ads" named after each id, then checks that the folder
// holds nothing else. The second passes the store catalogue to the server's own parser and
// compares the result with the raw JSON. ReadDocument feeds both tests, so the server's size limit
// applies to each document they read.
const fs::path kContent = VORRA_CONTENT_DIR;
constexpr std::size_t kMaxTitle = 60;
constexpr std::size_t kMaxText = 200;
const char* const kLanguages[] = {"en", "de", "fr", "ru"};
const char* const kColours[] = {"background", "foreground", "accent"};

std::string ReadFile(const fs::path& file) {
    // Binary mode keeps line endings as they are, so the size compared with the server's limit is
    // the size on disk. A file that can't be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A document as the server would serve it: within its limit and valid JSON.
json ReadDocument(const fs::path& file) {
    const std::string text = ReadFile(file);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_FALSE(text.empty()) << file;
    EXPECT_LE(text.size(), vorra::services::ServicesLimits{}.maxDocumentBytes) << file;
    // With exceptions off, invalid text gives a discarded value. It is no object, so the callers'
    // is_object checks catch it.
    return json::parse(text, nullptr, false);
}

// "#RRGGBB", in either case.
bool IsColour(const std::string& text) {
    // The length is tested first, so text[0] and begin() + 1 are valid even for an empty string.
    return text.size() == 7 && text[0] == '#' &&
           std::all_of(text.begin() + 1, text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// Counts UTF-8 characters by skipping continuation bytes, which have the form 10xxxxxx. "é" is C3
// A9: C3 counts, A9 doesn't, so the result is 1 and Cyrillic texts get the same limit as English
// ones.
std::size_t CodePoints(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The ad units each ad mediation key names, with the kind its key gives ("interstitial" for
// "AdMediator_interstitial_round").
struct Unit {
    std::string id;
    std::string type;
};

// Bad entries are reported and skipped, so one run shows as many faults as possible. The returned
// list holds only complete units.
std::vector<Unit> CheckMediation() {
    const json config = ReadDocument(kContent / "remote-config.json");
    EXPECT_TRUE(config.is_object());
    std::vector<Unit> units;
    for (const auto& [key, value] : config.items()) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(value.is_string());
        if (!key.starts_with("AdMediator_") || !value.is_string()) {
            continue;
        }
        // The value is itself JSON text inside a string, so it needs a second parse.
        const json settings = json::parse(value.get<std::string>(), nullptr, false);
        if (!settings.is_object()) {
            ADD_FAILURE() << "not a JSON object: " << value;
            continue;
        }
        // This key names no ad units and has no kind, so it must leave the loop before the checks
        // below.
        if (key == "AdMediator_settings") {
            EXPECT_TRUE(settings.value("adMobAppId", json()).is_string());
            continue;
        }
        // For "AdMediator_interstitial_round" start is 11 and the next '_' is at 23, which gives
        // 12 characters, "interstitial". Without a second '_' the length is huge and substr stops
        // at the end of the key.
        const std::size_t start = key.find('_') + 1;
        const std::string kind = key.substr(start, key.find('_', start) - start);
        // A missing field becomes null and fails. Negative and fractional numbers fail too, as
        // only whole numbers from 0 up parse as unsigned.
        EXPECT_TRUE(settings.value("intervalSeconds", json()).is_number_unsigned());
        const json& adUnits = settings.value("adUnits", json());
        EXPECT_TRUE(adUnits.is_array() && !adUnits.empty()) << adUnits;
        for (const json& unit : adUnits) {
            // is_object must come first, because value() throws on anything that isn't an object.
            const bool complete = unit.is_object() && unit.value("provider", json()).is_string() &&
                                  unit.value("type", json()).is_string() &&
                                  unit.value("adUnitId", json()).is_string();
            if (!complete) {
                ADD_FAILURE() << "expected provider, type and adUnitId: " << unit;
                continue;
            }
            EXPECT_EQ(unit["type"], kind);
            units.push_back({unit["adUnitId"], unit["type"]});
        }
    }
    return units;
}

TEST(ShippedContent, EveryAdUnitOfTheConfigurationHasItsCreative) {
    const std::vector<Unit> units = CheckMediation();
    // Without this an empty list would pass the loop below without checking a thing.
    ASSERT_FALSE(units.empty());
    std::set<std::string> named;
    for (const Unit& unit : units) {
        SCOPED_TRACE(unit.id);
        const std::string fileName = unit.id + ".json";
        named.insert(fileName);
        // The id becomes part of a path, so its name is checked before the file is read.
        ASSERT_TRUE(vorra::services::ContentFolder::IsDocumentFileName(fileName));
        const json creative = ReadDocument(kContent / "ads" / fileName);
        ASSERT_TRUE(creative.is_object());
        for (const auto& [field, limit] : {std::pair{"title", kMaxTitle}, {"text", kMaxText}}) {
            const json& texts = creative.value(field, json());
            ASSERT_TRUE(texts.is_object()) << field;
            // Together with the loop below, which finds each language, the equal count proves that
            // there is no extra one.
            EXPECT_EQ(texts.size(), std::size(kLanguages)) << field;
            for (const char* language : kLanguages) {
                SCOPED_TRACE(std::string(field) + " " + language);
                const json& text = texts.value(language, json());
                ASSERT_TRUE(text.is_string());
                EXPECT_GT(CodePoints(text), 0U);
                EXPECT_LE(CodePoints(text), limit) << text;
            }
        }
        for (const char* field : kColours) {
            const json& value = creative.value(field, json());
            ASSERT_TRUE(value.is_string()) << field;
            EXPECT_TRUE(IsColour(value.get<std::string>())) << field << value;
        }
        EXPECT_EQ(creative.value("adapter", json()), "HouseAdsAdapter");
        // A rewarded unit is a video: its length. Nothing else has one.
        const json& seconds = creative.value("seconds", json());
        if (unit.type == "rewarded") {
            ASSERT_TRUE(seconds.is_number_unsigned());
            EXPECT_GT(seconds.get<unsigned>(), 0U);
        } else {
            EXPECT_TRUE(seconds.is_null()) << seconds;
        }
    }
    // No creative that nothing shows.
    for (const auto& entry : fs::directory_iterator(kContent / "ads")) {
        EXPECT_TRUE(named.contains(entry.path().filename().string())) << entry.path();
    }
}

// The joker packs the game sells: each store sells them under the game's ids, GooglePlay with
// the suffix "_google", and the server accepts the catalogue.
TEST(ShippedContent, TheStoreCatalogueOffersTheJokerPacks) {
    const fs::path file = kContent / "store" / "catalogue.json";
    const json document = ReadDocument(file);
    ASSERT_TRUE(document.is_object());
    std::string problem;
    // The parser gets the raw text, while document keeps the JSON for the language counts below.
    const std::optional<vorra::services::StoreCatalogue> catalogue =
        vorra::services::ParseStoreCatalogue(ReadFile(file), &problem);
    ASSERT_TRUE(catalogue) << problem;
    std::vector<std::string> ids;
    for (const vorra::services::StoreProduct& product : catalogue->products) {
        SCOPED_TRACE(product.id);
        ids.push_back(product.id);
        // The id follows from the amount: 30 jokers must be "jokers_30".
        EXPECT_EQ(product.id, "jokers_" + std::to_string(product.amount));
        EXPECT_EQ(product.storeIds.size(), vorra::services::kStoreNames.size());
        for (const auto& [store, storeId] : product.storeIds) {
            EXPECT_EQ(storeId, store == "GooglePlay" ? product.id + "_google" : product.id)
                << store;
        }
        for (const char* language : kLanguages) {
            // at() throws when a language is missing, which fails the test.
            EXPECT_LE(CodePoints(product.titles.at(language)), kMaxTitle) << language;
            EXPECT_LE(CodePoints(product.descriptions.at(language)), kMaxText) << language;
        }
        // The languages of the product texts are exactly those of the game.
        EXPECT_EQ(document["products"][ids.size() - 1]["title"].size(), std::size(kLanguages));
        EXPECT_EQ(document["products"][ids.size() - 1]["description"].size(),
                  std::size(kLanguages));
    }
    // Compares order and number too, so adding or moving a pack means changing this list.
    EXPECT_EQ(ids, (std::vector<std::string>{"jokers_10", "jokers_30", "jokers_100"}));
}

}  // namespace
