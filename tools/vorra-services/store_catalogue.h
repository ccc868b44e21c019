#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorra::services {

// The stores the sandbox store stands in for, and the languages of its product texts.
inline constexpr std::array<std::string_view, 3> kStoreNames = {"Desktop", "GooglePlay",
                                                                "AppStore"};
inline constexpr std::array<std::string_view, 4> kStoreLanguages = {"en", "de", "fr", "ru"};

bool IsStoreName(std::string_view name);
bool IsStoreLanguage(std::string_view language);

// One consumable product: `amount` jokers for a price in the currency's smallest unit.
struct StoreProduct {
    std::string id;  // the game's id, "jokers_10"
    std::int64_t amount = 0;
    std::int64_t priceCents = 0;
    std::string currency;                         // ISO 4217, "EUR"
    std::map<std::string, std::string> storeIds;  // per store name, every one of kStoreNames
    std::map<std::string, std::string> titles;    // per language, every one of kStoreLanguages
    std::map<std::string, std::string> descriptions;
};

// The products in the order they are offered. The file is a JSON object:
//   {"products": [{"id": "jokers_10", "amount": 10,
//                  "price": {"cents": 99, "currency": "EUR"},
//                  "storeIds": {"Desktop": "...", "GooglePlay": "...", "AppStore": "..."},
//                  "title": {"en": "...", ...}, "description": {"en": "...", ...}}, ...]}
// Ids are 1 to 64 letters, digits or '_' '.' '-', unique among the products (the game's ids,
// and the store ids within each store); amounts and prices are positive.
struct StoreCatalogue {
    std::vector<StoreProduct> products;

    // The product a store sells under storeId; nullptr when it sells none.
    const StoreProduct* FindByStoreId(std::string_view store, std::string_view storeId) const;
    const StoreProduct* FindById(std::string_view id) const;
};

// The catalogue in `json`, or nullopt with the reason in *problem.
std::optional<StoreCatalogue> ParseStoreCatalogue(std::string_view json, std::string* problem);

// A price as a player of `language` reads it: "€0.99" in English, "0,99 €" in the others;
// another currency as the amount and its code, "0.99 USD".
std::string FormatPrice(std::int64_t cents, std::string_view currency, std::string_view language);

}  // namespace vorra::services
